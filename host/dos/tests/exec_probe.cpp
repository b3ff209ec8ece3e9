// Started by the hand-off test: answers 42 when given exactly "hello",
// plus 1 when it was started with the clock offset carried over.
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  if (argc != 2 || std::strcmp(argv[1], "hello") != 0) return 3;
  const char* offset = std::getenv("ZANT_CLOCK_OFFSET");
  return offset != nullptr && std::strcmp(offset, "3600") == 0 ? 43 : 42;
}
