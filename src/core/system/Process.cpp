#include "core/system/Process.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "core/system/File_Read.h"
#include "core/system/Paths.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

namespace {

Result<> Start_Failure(const std::string& path, const Message& reason) {
  return Result<>::Failure(Message(Msg_Cannot_Start, {path, reason}));
}

}  // namespace

Program_File::~Program_File() {
#ifndef _WIN32
  if (Fd_ >= 0) ::close(Fd_);
#endif
}

Program_File& Program_File::operator=(Program_File&& other) noexcept {
  if (this != &other) {
#ifndef _WIN32
    if (Fd_ >= 0) ::close(Fd_);
#endif
    Path_ = std::move(other.Path_);
    Fd_ = other.Fd_;
    other.Fd_ = -1;
  }
  return *this;
}

#ifdef _WIN32

Child_Process::~Child_Process() {
  if (Handle) CloseHandle(static_cast<HANDLE>(Handle));
}

Result<> Child_Process::Start(const Program_File& program) {
  const std::string& path = program.Path();
  if (const Message why = Not_A_Regular_File(To_Path(path)); !why.Empty()) return Start_Failure(path, why);
  const std::wstring wide = To_Path(path).wstring();
  std::wstring command = L"\"" + wide + L"\"";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESHOWWINDOW;
  si.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(wide.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    return Start_Failure(path, Last_Os_Error());
  CloseHandle(pi.hThread);
  Handle = pi.hProcess;
  Ended = false;
  return Result<>::Success();
}

long Child_Process::Id() const { return Handle ? static_cast<long>(GetProcessId(static_cast<HANDLE>(Handle))) : 0; }

std::string Process_Start_Mark(long id) {
  if (id <= 0) return {};
  const HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(id));
  if (!h) return {};
  std::string mark;
  DWORD code = 0;
  FILETIME created{}, exited{}, kernel{}, user{};
  if (GetExitCodeProcess(h, &code) && code == STILL_ACTIVE && GetProcessTimes(h, &created, &exited, &kernel, &user))
    mark = std::to_string((static_cast<unsigned long long>(created.dwHighDateTime) << 32) | created.dwLowDateTime);
  CloseHandle(h);
  return mark;
}

bool Child_Process::Running() {
  if (!Handle || Ended) return false;
  DWORD code = 0;
  if (!GetExitCodeProcess(static_cast<HANDLE>(Handle), &code)) {
    Ended = true;
  } else if (code != STILL_ACTIVE) {
    Ended = true;
    Status = static_cast<int>(code);
  }
  return !Ended;
}

#else

namespace {

int Status_Of(int status) {
  return WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

}  // namespace

Child_Process::~Child_Process() {
  if (Pid > 0 && !Ended) {
    // Reap it whenever it ends, so no zombie stays behind.
    const int pid = Pid;
    std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
  }
}

namespace {

// A program that is a script ("#!"), which its interpreter opens again by name.
bool Is_Script(int fd) {
  char head[2] = {};
  return ::pread(fd, head, sizeof head, 0) == 2 && head[0] == '#' && head[1] == '!';
}

// Starts the program held open as Fd: the very file, whatever its name says by now.
Result<> Start_By_Descriptor(int fd, const std::string& path, pid_t& pid) {
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return Start_Failure(path, Last_Os_Error());
  char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
  pid = ::fork();
  if (pid == 0) {
    ::fexecve(fd, argv, environ);
    const int err = errno;
    if (::write(report[1], &err, sizeof err) < 0) {
      // Nothing more a child that could not start can do.
    }
    ::_exit(127);
  }
  const int fork_err = errno;
  ::close(report[1]);
  if (pid < 0) {
    ::close(report[0]);
    return Start_Failure(path, System_Reason(fork_err));
  }
  int err = 0;
  ssize_t got;
  while ((got = ::read(report[0], &err, sizeof err)) < 0 && errno == EINTR) {
  }
  ::close(report[0]);
  if (got == static_cast<ssize_t>(sizeof err)) {  // the exec failed: the child ends at once
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    pid = -1;
    return Start_Failure(path, System_Reason(err));
  }
  return Result<>::Success();
}

}  // namespace

Result<> Child_Process::Start(const Program_File& program) {
  const std::string& path = program.Path();
  pid_t pid = -1;
  if (program.Fd() >= 0 && !Is_Script(program.Fd())) {
    if (Result<> started = Start_By_Descriptor(program.Fd(), path, pid); !started.Ok()) return started;
  } else {
    if (const Message why = Not_A_Regular_File(To_Path(path)); !why.Empty()) return Start_Failure(path, why);
    char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
    const int err = ::posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ);
    if (err != 0) return Start_Failure(path, System_Reason(err));
  }
  Pid = pid;
  Ended = false;
  return Result<>::Success();
}

long Child_Process::Id() const { return Pid > 0 ? Pid : 0; }

std::string Process_Start_Mark(long id) {
  if (id <= 0) return {};
  const Result<std::string> stat =
      Read_Bounded_File(To_Path("/proc/" + std::to_string(id) + "/stat"), 4096);
  if (!stat.Ok()) return {};
  // "pid (name) state ppid ...": the name may hold blanks and parentheses, so
  // the fields are counted from the last ")"; the start is the 22nd field.
  const std::string& text = stat.Value();
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return {};
  std::vector<std::string> fields;
  for (size_t at = close + 1; at < text.size();) {
    while (at < text.size() && text[at] == ' ') ++at;
    const size_t end = std::min(text.find(' ', at), text.size());
    if (end > at) fields.push_back(text.substr(at, end - at));
    at = end;
  }
  // fields[0] is the 3rd field (the state), fields[19] the 22nd.
  if (fields.size() < 20 || fields[0] == "Z" || fields[0] == "X" || fields[0] == "x") return {};
  const Result<std::string> boot = Read_Bounded_File(To_Path("/proc/sys/kernel/random/boot_id"), 256);
  std::string boot_id = boot.Ok() ? boot.Value() : std::string();
  while (!boot_id.empty() && (boot_id.back() == '\n' || boot_id.back() == ' ')) boot_id.pop_back();
  return boot_id + ":" + fields[19];
}

bool Child_Process::Running() {
  if (Pid <= 0 || Ended) return false;
  int status = 0;
  const pid_t r = ::waitpid(Pid, &status, WNOHANG);
  if (r == Pid) {
    Ended = true;
    Status = Status_Of(status);
  } else if (r < 0) {
    Ended = true;
  }
  return !Ended;
}

Result<Captured_Run> Run_Captured(const std::string& path, const std::vector<std::string>& args, int timeout_ms) {
  using Run = Result<Captured_Run>;
  if (const Message why = Not_A_Regular_File(To_Path(path)); !why.Empty()) return Run::Failure_Of(Start_Failure(path, why));
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return Run::Failure_Of(Start_Failure(path, Last_Os_Error()));
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv{const_cast<char*>(path.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  char* no_environment[] = {nullptr};
  pid_t pid = -1;
  const int err = ::posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), no_environment);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  if (err != 0) {
    ::close(out[0]);
    return Run::Failure_Of(Start_Failure(path, System_Reason(err)));
  }
  Captured_Run run;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  bool overran = false;
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) {
      overran = true;
      break;
    }
    pollfd p{out[0], POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) continue;  // the deadline decides
    char buffer[512];
    const ssize_t n = ::read(out[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // it closed its output: it ends
    if (run.Output.size() < 4096) run.Output.append(buffer, static_cast<size_t>(n));
  }
  ::close(out[0]);
  if (overran) ::kill(pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (overran)
    return Run::Failure(Message(Msg_Cannot_Start, {path, Message(Msg_Helper_Overran, {std::to_string(timeout_ms)})}));
  run.Status = Status_Of(status);
  return run;
}

#endif

Wait_End Wait_For_Process(Child_Process& process, int limit_ms, const std::function<void(int elapsed_ms)>& pace) {
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    if (!process.Running()) return Wait_End::Ended;
    if (elapsed >= limit_ms) return Wait_End::Limit_Reached;
    pace(static_cast<int>(elapsed));
  }
}
