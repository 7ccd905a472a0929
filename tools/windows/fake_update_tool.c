/* A stand-in for the update tool in the tests of the Windows build: it records
   that it ran, beside itself, and ends with status 0. */
#include <stdio.h>
#include <string.h>
#include <windows.h>

int main(void) {
  wchar_t path[MAX_PATH];
  DWORD n = GetModuleFileNameW(NULL, path, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return 2;
  wchar_t* slash = wcsrchr(path, L'\\');
  if (!slash) return 2;
  wcscpy(slash + 1, L"started.log");
  FILE* f = _wfopen(path, L"wb");
  if (!f) return 3;
  fputs("started\n", f);
  fclose(f);
  return 0;
}
