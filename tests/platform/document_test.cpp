// Templates that start from other templates.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/component_registry.h"
#include "platform/engine.h"

namespace {

struct Part : rd::Component {
  int value = 0;
  int other = 0;
};

}  // namespace

RD_COMPONENT(Part, "test_Part") { d.field("value", &Part::value).field("other", &Part::other); }

namespace {

class TemplateChainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::filesystem::temp_directory_path() /
            ("rd-document-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::create_directories(root_ / "content/templates/kinds");
    std::filesystem::create_directories(root_ / "data");
    // base <- kind <- strong kind, each overriding a field and the picture child.
    write("templates/kinds/base.json", R"({"name": "base", "tag": "enemy",
      "components": [{"type": "test_Part", "value": 1, "other": 7}],
      "children": [{"name": "sprite", "components": [{"type": "test_Part", "value": 10}]},
                   {"name": "zone", "components": [{"type": "test_Part", "value": 20}]}]})");
    write("templates/kinds/kind.json", R"({"template": "kinds/base", "name": "kind",
      "components": [{"type": "test_Part", "value": 2}],
      "children": [{"name": "sprite", "components": [{"type": "test_Part", "value": 11}]},
                   {"name": "extra"}]})");
    write("templates/kinds/strong.json", R"({"template": "kinds/kind",
      "children": [{"name": "zone", "components": [{"type": "test_Part", "value": 21}]}]})");
    write("templates/kinds/loop.json", R"({"template": "kinds/loop"})");
    rd::EngineConfig cfg;
    cfg.contentRoot = (root_ / "content").string();
    cfg.dataDir = (root_ / "data").string();
    engine = std::make_unique<rd::Engine>(cfg);
  }
  void TearDown() override {
    engine.reset();
    std::filesystem::remove_all(root_);
  }
  void write(const std::string& rel, const std::string& text) { std::ofstream(root_ / "content" / rel) << text; }
  static int valueOf(const rd::Entity* e) { return e ? e->get<Part>()->value : -1; }

  std::filesystem::path root_;
  std::unique_ptr<rd::Engine> engine;
};

TEST_F(TemplateChainTest, EachLevelOverridesFieldsAndNamedChildren) {
  rd::Entity* e = engine->instantiate("kinds/strong");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->name, "strong(Clone)") << "a copy is named after the template asked for unless it names itself";
  EXPECT_EQ(e->tag, "enemy");
  EXPECT_EQ(e->get<Part>()->value, 2);
  EXPECT_EQ(e->get<Part>()->other, 7) << "fields the override leaves alone stay";
  ASSERT_EQ(e->childCount(), 3u) << "a named child overrides, a new name adds";
  EXPECT_EQ(e->child(0)->name, "sprite");
  EXPECT_EQ(valueOf(e->child(0)), 11);
  EXPECT_EQ(valueOf(e->child(1)), 21);
  EXPECT_EQ(e->child(2)->name, "extra");
}

TEST_F(TemplateChainTest, ATemplateStartingFromItselfIsAnErrorNotAHang) {
  EXPECT_FALSE(engine->validateContent().empty());
}

}  // namespace
