/* A floor made of two pieces of work: every name in a folder read (what a
 * command that checks a new name against a folder of configurations must
 * read), then a command run and waited for.
 *   cx_floor_list_then FOLDER COMMAND [ARGS...] */
#define _GNU_SOURCE
#include <dirent.h>
#include <spawn.h>
#include <stdio.h>
#include <sys/wait.h>

extern char** environ;

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  DIR* dir = opendir(argv[1]);
  if (!dir) return 1;
  unsigned long names = 0;
  while (readdir(dir)) ++names;
  closedir(dir);
  pid_t pid;
  if (posix_spawn(&pid, argv[2], NULL, NULL, argv + 2, environ) != 0) return 1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return 1;
  return names > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
