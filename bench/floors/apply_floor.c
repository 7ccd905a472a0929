/* The floor of `cx40215-cli plan apply PLAN` on an empty program folder: the
 * same files a row writes, of the same sizes, with the same flushes, on the same
 * number of threads, and nothing else (no reading, no checking, no building).
 * A row: its folder and bin/; ParGen.xml and DALI_Access.xml each written to a
 * temporary file, flushed and renamed into place, then the folder flushed once;
 * bank.bin the same way in bin/, then bin/ flushed. Once every row is done,
 * PROJECTS is flushed, so the folders made are there after a power cut.
 *   cx_floor_apply PROJECTS_FOLDER ROWS WORKERS */
#define _GNU_SOURCE
#include <fcntl.h>
#include <pthread.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static const char* projects;
static int rows;
static atomic_int next_row;
static atomic_int failed;

static int put(const char* folder, const char* name, size_t size) {
  char temp[4096], path[4096];
  static const char bytes[4096] = {'x'};
  snprintf(temp, sizeof temp, "%s/.floor-%s.tmp", folder, name);
  snprintf(path, sizeof path, "%s/%s", folder, name);
  const int fd = open(temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  const int ok = write(fd, bytes, size) == (ssize_t)size && fsync(fd) == 0;
  close(fd);
  return ok && rename(temp, path) == 0 ? 0 : -1;
}

static int flush_folder(const char* folder) {
  const int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  const int r = fsync(fd);
  close(fd);
  return r;
}

static void* worker(void* unused) {
  (void)unused;
  for (int row; (row = atomic_fetch_add(&next_row, 1)) < rows;) {
    char folder[4096], bin[4096];
    snprintf(folder, sizeof folder, "%s/Site %05d", projects, row);
    snprintf(bin, sizeof bin, "%s/bin", folder);
    if (mkdir(folder, 0777) != 0 || mkdir(bin, 0777) != 0 || put(folder, "ParGen.xml", 601) != 0 ||
        put(folder, "DALI_Access.xml", 2592) != 0 || flush_folder(folder) != 0 || put(bin, "bank.bin", 2214) != 0 ||
        flush_folder(bin) != 0)
      atomic_store(&failed, 1);
  }
  return NULL;
}

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  projects = argv[1];
  rows = atoi(argv[2]);
  const int workers = atoi(argv[3]);
  mkdir(projects, 0777);
  pthread_t threads[256];
  for (int i = 0; i < workers && i < 256; ++i) pthread_create(&threads[i], NULL, worker, NULL);
  for (int i = 0; i < workers && i < 256; ++i) pthread_join(threads[i], NULL);
  if (flush_folder(projects) != 0) return 1;
  return atomic_load(&failed);
}
