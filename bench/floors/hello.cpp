// The floor of the tool's start: a C++ program that prints one line, linked as
// cx40215-cli is (the same options), so both load and set up the same runtime.
#include <iostream>

int main() {
  std::cout << "cx40215-cli hello\n";
  return 0;
}
