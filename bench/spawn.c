/* Times whole processes without a shell: each run is started with posix_spawn
 * and timed on the monotonic clock from just before the spawn to its wait4;
 * the peak memory is wait4's. Two commands, A and B, run in pairs, the order
 * swapped every pair, so both see the same machine.
 *
 *   cx_bench_spawn PAIRS [options] -- A [ARGS...] -- B [ARGS...]
 *     --setup-a CMD, --setup-b CMD   run (by /bin/sh -c, untimed) before each run of A or B
 *     --capture                      keep the first line each run prints on stdout
 *     --single                       B is absent: time A alone, PAIRS times
 *
 * Prints one line a pair: "A_NS A_KB B_NS B_KB", with the captured lines after
 * a tab each where --capture is given. Every child gets CX_PROBE_START_NS, the
 * monotonic clock in ns just before its spawn (the start-up probe reports from
 * it). A run that fails ends the spawner with status 1, naming it. */
#define _GNU_SOURCE
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <fcntl.h>

extern char** environ;

static long long now_ns(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

static int run_shell(const char* command) {
  if (!command) return 0;
  pid_t pid;
  char* argv[] = {"/bin/sh", "-c", (char*)command, NULL};
  if (posix_spawn(&pid, "/bin/sh", NULL, NULL, argv, environ) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) < 0) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Run {
  long long ns;
  long kb;
  char line[256];
};

static int run_timed(char** argv, int capture, struct Run* out) {
  int pipe_fd[2] = {-1, -1};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (capture) {
    if (pipe(pipe_fd) != 0) return -1;
    posix_spawn_file_actions_adddup2(&actions, pipe_fd[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipe_fd[0]);
    posix_spawn_file_actions_addclose(&actions, pipe_fd[1]);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  }
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  char stamp[64];
  const long long t0 = now_ns();
  snprintf(stamp, sizeof stamp, "%lld", t0);
  setenv("CX_PROBE_START_NS", stamp, 1);
  pid_t pid;
  const int spawned = posix_spawn(&pid, argv[0], &actions, NULL, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  struct rusage usage;
  if (wait4(pid, &status, 0, &usage) < 0) return -1;
  const long long t1 = now_ns();
  out->ns = t1 - t0;
  out->kb = usage.ru_maxrss;
  out->line[0] = '\0';
  if (capture) {
    close(pipe_fd[1]);
    ssize_t got = read(pipe_fd[0], out->line, sizeof out->line - 1);
    out->line[got > 0 ? got : 0] = '\0';
    char* end = strchr(out->line, '\n');
    if (end) *end = '\0';
    close(pipe_fd[0]);
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
}

int main(int argc, char** argv) {
  if (argc < 4) {
    fprintf(stderr, "usage: %s PAIRS [--setup-a CMD] [--setup-b CMD] [--capture] [--single] -- A... [-- B...]\n", argv[0]);
    return 2;
  }
  const int pairs = atoi(argv[1]);
  const char *setup_a = NULL, *setup_b = NULL;
  int capture = 0, single = 0, i = 2;
  for (; i < argc && strcmp(argv[i], "--") != 0; ++i) {
    if (!strcmp(argv[i], "--setup-a") && i + 1 < argc) setup_a = argv[++i];
    else if (!strcmp(argv[i], "--setup-b") && i + 1 < argc) setup_b = argv[++i];
    else if (!strcmp(argv[i], "--capture")) capture = 1;
    else if (!strcmp(argv[i], "--single")) single = 1;
    else { fprintf(stderr, "unknown option %s\n", argv[i]); return 2; }
  }
  if (i >= argc) return 2;
  char** a = &argv[i + 1];
  char** b = NULL;
  for (int k = i + 1; k < argc; ++k)
    if (!strcmp(argv[k], "--")) {
      argv[k] = NULL;
      b = &argv[k + 1];
      break;
    }
  if (!single && (!b || !b[0])) { fprintf(stderr, "no command B\n"); return 2; }
  for (int p = 0; p < pairs; ++p) {
    struct Run ra, rb = {0, 0, ""};
    for (int k = 0; k < (single ? 1 : 2); ++k) {
      const int first_a = single || (p % 2 == 0);
      const int is_a = (k == 0) == first_a;
      if (run_shell(is_a ? setup_a : setup_b) != 0) { fprintf(stderr, "setup of %s failed\n", is_a ? "A" : "B"); return 1; }
      if (run_timed(is_a ? a : b, capture, is_a ? &ra : &rb) != 0) {
        fprintf(stderr, "a run of %s failed\n", (is_a ? a : b)[0]);
        return 1;
      }
    }
    if (capture) printf("%lld %ld %lld %ld\t%s\t%s\n", ra.ns, ra.kb, rb.ns, rb.kb, ra.line, rb.line);
    else printf("%lld %ld %lld %ld\n", ra.ns, ra.kb, rb.ns, rb.kb);
  }
  return 0;
}
