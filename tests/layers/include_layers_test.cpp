// Every folder uses only the folders below it. This reads each #include "..."
// of the tree and checks it against the table of layers: a folder's own code
// may include the folders listed for it, and its tests, benchmarks and fuzz
// targets may also include the shared test support (tests/, bench/).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "host/testing/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

struct Layer {
  std::string folder;
  std::set<std::string> uses;
};

// Bottom first: a folder may use only folders listed before it.
const std::vector<Layer>& Layers() {
  static const std::vector<Layer> layers = {
      {"host", {}},
      {"kit", {"host"}},
      {"data", {"host"}},
      {"index", {"host", "data"}},
      {"transfer", {"host", "data", "index"}},
      {"sheets", {}},
      {"pdf", {"host", "sheets"}},
      {"state", {"host", "kit", "data", "index"}},
      {"screens", {"host", "kit", "data"}},
      {"files", {"host", "kit", "data", "screens"}},
      {"forms", {"host", "kit", "data", "state"}},
      {"reports", {"host", "kit", "data", "index", "transfer", "sheets", "pdf", "state", "screens", "forms"}},
      {"records", {"host", "kit", "data", "index", "state", "screens", "forms", "reports"}},
      {"toolbox", {"host", "kit", "data", "index", "files"}},
      {"shell",
       {"host", "kit", "data", "index", "transfer", "sheets", "pdf", "state", "screens", "files", "forms", "reports",
        "records"}},
      {"bench", {"host", "kit", "data", "index", "state", "screens", "forms", "reports"}},
      {"tests",
       {"host", "kit", "data", "index", "transfer", "state", "screens", "files", "forms", "reports", "records",
        "toolbox", "shell", "bench"}},
      // Made from the built programs: the user's guide and the installation.
      {"docs", {"tests"}},
      {"packaging", {"host", "tests"}},
  };
  return layers;
}

// What test code may use besides its folder's uses: the shared test support.
const std::set<std::string> kTestSupport = {"tests", "bench"};
const std::set<std::string> kTestCodeFolders = {"tests", "bench", "fuzz", "testing", "test_support", "demo"};

bool IsLayer(const std::string& folder) {
  return std::any_of(Layers().begin(), Layers().end(), [&](const Layer& layer) { return layer.folder == folder; });
}

struct Include {
  std::string file;  // relative to the source root
  int line;
  std::string target;
};

bool IsTestCode(const fs::path& relative) {
  for (const fs::path& part : relative.parent_path()) {
    if (kTestCodeFolders.contains(part.string())) return true;
  }
  return false;
}

// The violations among the includes of one file of `folder`.
std::vector<std::string> CheckFile(const fs::path& root, const fs::path& relative, const Layer& layer) {
  static const std::regex kInclude(R"(^\s*#\s*include\s+"([^"]+)\")");
  // <...> is for the system's headers; a folder of ours named that way is
  // checked all the same.
  static const std::regex kAngleInclude(R"(^\s*#\s*include\s+<([^>/]+)/([^>]+)>)");
  std::set<std::string> allowed = layer.uses;
  allowed.insert(layer.folder);
  if (IsTestCode(relative)) {
    allowed.insert(kTestSupport.begin(), kTestSupport.end());
  }
  std::vector<std::string> faults;
  std::ifstream in(root / relative);
  std::string text;
  for (int line = 1; std::getline(in, text); ++line) {
    std::smatch match;
    std::string target;
    if (std::regex_search(text, match, kInclude)) {
      target = match[1].str();
    } else if (std::regex_search(text, match, kAngleInclude) && IsLayer(match[1].str())) {
      target = match[1].str() + "/" + match[2].str();
    } else {
      continue;
    }
    const std::string top = target.substr(0, target.find('/'));
    if (target.find('/') == std::string::npos || !allowed.contains(top)) {
      faults.push_back(relative.string() + ":" + std::to_string(line) + " includes \"" + target + "\"");
    }
  }
  return faults;
}

fs::path SourceRoot() { return fs::path(ZANT_SOURCE_DIR); }

TEST(IncludeLayers, EveryFolderUsesOnlyFoldersBelowIt) {
  std::vector<std::string> placed;
  for (const Layer& layer : Layers()) {
    for (const std::string& used : layer.uses) {
      EXPECT_NE(std::find(placed.begin(), placed.end(), used), placed.end())
          << layer.folder << " uses " << used << ", which is not below it";
    }
    placed.push_back(layer.folder);
  }
}

TEST(IncludeLayers, EveryTopFolderWithCodeHasItsPlace) {
  const fs::path root = SourceRoot();
  for (const fs::directory_entry& entry : fs::directory_iterator(root)) {
    const std::string name = entry.path().filename().string();
    if (!entry.is_directory() || name.starts_with(".") || name.starts_with("build")) continue;
    bool has_code = false;
    for (const fs::directory_entry& file : fs::recursive_directory_iterator(entry.path())) {
      const std::string ext = file.path().extension().string();
      if (ext == ".cpp" || ext == ".h") has_code = true;
    }
    if (!has_code) continue;
    const bool placed = std::any_of(Layers().begin(), Layers().end(),
                                    [&](const Layer& layer) { return layer.folder == name; });
    EXPECT_TRUE(placed) << name << "/ holds code but has no place among the layers";
  }
}

TEST(IncludeLayers, NoIncludeRunsUpward) {
  const fs::path root = SourceRoot();
  std::vector<std::string> faults;
  int files = 0;
  for (const Layer& layer : Layers()) {
    for (const fs::directory_entry& file : fs::recursive_directory_iterator(root / layer.folder)) {
      const std::string ext = file.path().extension().string();
      if (!file.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
      ++files;
      const std::vector<std::string> found = CheckFile(root, fs::relative(file.path(), root), layer);
      faults.insert(faults.end(), found.begin(), found.end());
    }
  }
  EXPECT_GT(files, 100);
  for (const std::string& fault : faults) ADD_FAILURE() << fault;
}

// Every library the build makes, by the top folder that defines it.
std::map<std::string, std::string> LibraryFolders(const fs::path& root) {
  static const std::regex kLibrary(R"(add_library\(\s*([A-Za-z0-9_]+))");
  std::map<std::string, std::string> folders;
  for (const Layer& layer : Layers()) {
    for (const fs::directory_entry& file : fs::recursive_directory_iterator(root / layer.folder)) {
      if (file.path().filename() != "CMakeLists.txt") continue;
      std::ifstream in(file.path());
      const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      for (std::sregex_iterator it(text.begin(), text.end(), kLibrary), end; it != end; ++it) {
        folders[(*it)[1].str()] = layer.folder;
      }
    }
  }
  return folders;
}

// The link edges of one CMakeLists.txt that run to a library of a folder
// the file's own folder may not use.
std::vector<std::string> CheckLinks(const fs::path& root, const fs::path& relative, const Layer& layer,
                                    const std::map<std::string, std::string>& libraries) {
  static const std::regex kLink(R"(target_link_libraries\(([^)]*)\))");
  static const std::regex kWord(R"([A-Za-z0-9_:]+)");
  std::set<std::string> allowed = layer.uses;
  allowed.insert(layer.folder);
  if (IsTestCode(relative)) allowed.insert(kTestSupport.begin(), kTestSupport.end());
  std::ifstream in(root / relative);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> faults;
  for (std::sregex_iterator it(text.begin(), text.end(), kLink), end; it != end; ++it) {
    const std::string words = (*it)[1].str();
    for (std::sregex_iterator word(words.begin(), words.end(), kWord), last; word != last; ++word) {
      const auto found = libraries.find(word->str());
      if (found != libraries.end() && !allowed.contains(found->second)) {
        faults.push_back(relative.string() + " links " + word->str() + " of " + found->second + "/");
      }
    }
  }
  return faults;
}

TEST(IncludeLayers, NoLinkRunsUpward) {
  const fs::path root = SourceRoot();
  const std::map<std::string, std::string> libraries = LibraryFolders(root);
  EXPECT_GT(libraries.size(), 15u);
  std::vector<std::string> faults;
  for (const Layer& layer : Layers()) {
    for (const fs::directory_entry& file : fs::recursive_directory_iterator(root / layer.folder)) {
      if (file.path().filename() != "CMakeLists.txt") continue;
      const std::vector<std::string> found = CheckLinks(root, fs::relative(file.path(), root), layer, libraries);
      faults.insert(faults.end(), found.begin(), found.end());
    }
  }
  for (const std::string& fault : faults) ADD_FAILURE() << fault;
}

// The check itself, on a small tree: an upward include is found, test code
// may use the test support, and an include without its folder is refused.
TEST(IncludeLayers, TheCheckFindsWhatItShould) {
  const zant::host::testing::ScratchDirectory scratch("zant-layers");
  const fs::path& root = scratch.path();
  fs::create_directories(root / "data" / "tests");
  zant::host::testing::WriteFileBytes(root / "data" / "a.cpp",
                                      "#include \"data/a.h\"\n#include \"host/dos.h\"\n"
                                      "  #  include \"records/browse.h\"\n#include \"a.h\"\n");
  zant::host::testing::WriteFileBytes(root / "data" / "tests" / "a_test.cpp",
                                      "#include \"tests/robustness/list_check.h\"\n");
  const Layer data = {"data", {"host"}};
  const std::vector<std::string> faults = CheckFile(root, "data/a.cpp", data);
  EXPECT_EQ(faults, (std::vector<std::string>{"data/a.cpp:3 includes \"records/browse.h\"",
                                              "data/a.cpp:4 includes \"a.h\""}));
  EXPECT_TRUE(CheckFile(root, "data/tests/a_test.cpp", data).empty());
  // A folder of ours in angle brackets is checked too; the system's are not.
  zant::host::testing::WriteFileBytes(root / "data" / "b.cpp", "#include <records/browse.h>\n#include <sys/stat.h>\n");
  EXPECT_EQ(CheckFile(root, "data/b.cpp", data), (std::vector<std::string>{"data/b.cpp:1 includes \"records/browse.h\""}));
  // A link to a library of a folder above is found.
  zant::host::testing::WriteFileBytes(root / "data" / "CMakeLists.txt",
                                      "target_link_libraries(zant_data PUBLIC zant_host PRIVATE zant_records)\n");
  const std::map<std::string, std::string> libraries = {{"zant_host", "host"}, {"zant_records", "records"}};
  EXPECT_EQ(CheckLinks(root, "data/CMakeLists.txt", data, libraries),
            (std::vector<std::string>{"data/CMakeLists.txt links zant_records of records/"}));
}

}  // namespace
