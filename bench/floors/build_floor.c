/* The floor of `cx40215-cli build NAME`: what a build must do at the least,
 * with nothing else. It reads both files of a configuration whole and writes an
 * image of the same size as the tool does, with the same two flushes: the file
 * before its rename into place, then the folder.
 *   cx_floor_build PROJECT_FOLDER */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

static int read_whole(const char* path) {
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  char buffer[65536];
  ssize_t got;
  while ((got = read(fd, buffer, sizeof buffer)) > 0) {
  }
  close(fd);
  return got < 0 ? -1 : 0;
}

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  char path[4096], temp[4096], bin[4096];
  snprintf(path, sizeof path, "%s/ParGen.xml", argv[1]);
  if (read_whole(path) != 0) return 1;
  snprintf(path, sizeof path, "%s/DALI_Access.xml", argv[1]);
  if (read_whole(path) != 0) return 1;
  snprintf(bin, sizeof bin, "%s/bin", argv[1]);
  snprintf(temp, sizeof temp, "%s/.floor.tmp", bin);
  snprintf(path, sizeof path, "%s/bank.bin", bin);
  unsigned char image[2214];
  memset(image, 0x5A, sizeof image);
  const int fd = open(temp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0 || write(fd, image, sizeof image) != (ssize_t)sizeof image || fsync(fd) != 0) return 1;
  close(fd);
  if (rename(temp, path) != 0) return 1;
  const int dir = open(bin, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0 || fsync(dir) != 0) return 1;
  close(dir);
  puts(path);
  return 0;
}
