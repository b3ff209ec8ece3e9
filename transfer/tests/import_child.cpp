// Imports DIR/big.csv into DIR/CLUB until it is killed: the subject of the
// kill test.
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "transfer/import_list.h"

int main(int argc, char** argv) {
  if (argc != 2 || chdir(argv[1]) != 0) return 2;
  std::ifstream in("big.csv", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  zant::host::Dos dos;
  zant::transfer::ImportOptions options;
  options.now = {2026, 12, 13, 10, 0, 0, 0};
  const auto result = zant::transfer::ImportIntoList(dos, "CLUB", text.str(), options);
  return result.outcome == zant::transfer::ImportOutcome::kDone ? 0 : 1;
}
