/*
 * Starts a program, tells whether it still runs and waits for it with a limit. Running does more
 * than look: it also collects the exit status and sets Ended, after which the system is not asked
 * again. Wait_For_Process relies on Running alone, so it is the same for both platforms.
 */
#include "common/Process.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "common/File_Read.h"
#include "common/Paths.h"

#ifdef _WIN32
#include <windows.h>
#else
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

#ifdef _WIN32

Child_Process::~Child_Process() {
  if (Handle) CloseHandle(static_cast<HANDLE>(Handle));
}

Result<> Child_Process::Start(const std::string& path) {
  if (const Message why = Not_A_Regular_File(To_Path(path)); !why.Empty()) return Start_Failure(path, why);
  const std::wstring wide = To_Path(path).wstring();
  // Quoted so that a path with blanks stays one argument, and held in a string of its own because
  // CreateProcessW may write to the buffer.
  std::wstring command = L"\"" + wide + L"\"";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESHOWWINDOW;
  si.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(wide.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    return Start_Failure(path, Last_Os_Error());
  // Only the process handle is needed later; the destructor closes that one.
  CloseHandle(pi.hThread);
  Handle = pi.hProcess;
  Ended = false;
  return Result<>::Success();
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

Child_Process::~Child_Process() {
  if (Pid > 0 && !Ended) {
    // Reap it whenever it ends, so no zombie stays behind.
    const int pid = Pid;
    // Waiting here would block the caller, so a detached thread does it. It takes a copy of the
    // pid because this object is about to be gone.
    std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
  }
}

Result<> Child_Process::Start(const std::string& path) {
  if (const Message why = Not_A_Regular_File(To_Path(path)); !why.Empty()) return Start_Failure(path, why);
  char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
  pid_t pid = -1;
  // posix_spawn returns the error number itself instead of setting errno.
  const int err = ::posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ);
  if (err != 0) return Start_Failure(path, std::strerror(err));
  Pid = pid;
  Ended = false;
  return Result<>::Success();
}

bool Child_Process::Running() {
  if (Pid <= 0 || Ended) return false;
  int status = 0;
  const pid_t r = ::waitpid(Pid, &status, WNOHANG);
  // An exit with 3 gives 3, and an end by signal 9 gives 137. A return of 0 from waitpid means it
  // is still running.
  if (r == Pid) {
    Ended = true;
    Status = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
  } else if (r < 0) {
    // There is no child left to ask about, so it counts as ended and Status keeps its value.
    Ended = true;
  }
  return !Ended;
}

#endif

Wait_End Wait_For_Process(Child_Process& process, int limit_ms, const std::function<void(int elapsed_ms)>& pace) {
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    // Looked at before the limit, so a program that has ended counts as Ended even when the time
    // is up too.
    if (!process.Running()) return Wait_End::Ended;
    if (elapsed >= limit_ms) return Wait_End::Limit_Reached;
    pace(static_cast<int>(elapsed));
  }
}
