#pragma once
// A content folder and a data folder of one test's own, under the system's temporary
// folder and removed with the test. The process id is in the name: other checkouts
// run the same tests on this machine at the same time.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/engine.h"

namespace rd::test {

class TempContent {
 public:
  explicit TempContent(const std::string& prefix)
      : root(std::filesystem::temp_directory_path() /
             (prefix + "-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    std::filesystem::remove_all(root);
    for (const char* d : {"content/templates", "content/scenes", "data"}) std::filesystem::create_directories(root / d);
  }
  ~TempContent() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  TempContent(const TempContent&) = delete;
  TempContent& operator=(const TempContent&) = delete;

  // Writes a file under content/, with its folders.
  void write(const std::string& rel, const std::string& text) const {
    const std::filesystem::path path = root / "content" / rel;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
  }
  EngineConfig config() const {
    EngineConfig c;
    c.contentRoot = (root / "content").string();
    c.dataDir = (root / "data").string();
    return c;
  }
  std::unique_ptr<Engine> engine() const { return std::make_unique<Engine>(config()); }

  const std::filesystem::path root;
};

}  // namespace rd::test
