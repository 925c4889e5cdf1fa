// Templates that start from other templates; content errors and bindings as the validator reports them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/component_registry.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/support/temp_content.h"

namespace {

// Two fields, so that a test can override one and see whether the other keeps its inherited value.
// Both default to 0, which is what a template that leaves a field out ends up with.
struct Part : rd::Component {
  int value = 0;
  int other = 0;
};

}  // namespace

RD_COMPONENT(Part, "test_Part") { d.field("value", &Part::value).field("other", &Part::other); }

namespace {
struct Bell : rd::Component {
  void ring() {}
};
}  // namespace

// "ring" is the only operation registered. The bindings test counts on "chime" and "toll" being
// absent here, so adding either would change its expected problems.
RD_COMPONENT(Bell, "test_Bell") { d.op("ring", &Bell::ring); }

namespace {

// Writes a chain of three templates and a self-referencing one into a temporary content folder,
// then starts the engine on it. A test that adds templates of its own has to make a new engine
// afterwards.
class TemplateChainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // base <- kind <- strong kind, each overriding a field and the picture child.
    write("templates/kinds/base.json", R"({"name": "base", "tag": "enemy",
      "components": [{"type": "test_Part", "value": 1, "other": 7}],
      "children": [{"name": "sprite", "components": [{"type": "test_Part", "value": 10}]},
                   {"name": "zone", "components": [{"type": "test_Part", "value": 20}]}]})");
    // A child whose name exists in the base is merged into that child, as "sprite" is; a name the
    // base lacks, "extra", is appended.
    write("templates/kinds/kind.json", R"({"template": "kinds/base", "name": "kind",
      "components": [{"type": "test_Part", "value": 2}],
      "children": [{"name": "sprite", "components": [{"type": "test_Part", "value": 11}]},
                   {"name": "extra"}]})");
    // Has no name of its own, and changes a child that its direct parent never mentions, so the
    // override has to reach through to what the base defined.
    write("templates/kinds/strong.json", R"({"template": "kinds/kind",
      "children": [{"name": "zone", "components": [{"type": "test_Part", "value": 21}]}]})");
    write("templates/kinds/loop.json", R"({"template": "kinds/loop"})");
    engine = content_.engine();
  }
  // The engine goes first, while its content folder still exists. The members' order gives the
  // same: content_ is declared before engine and so is destroyed after it.
  void TearDown() override { engine.reset(); }
  void write(const std::string& rel, const std::string& text) { content_.write(rel, text); }
  // A missing entity reads as -1, a value no template here sets, so the check fails instead of
  // crashing. An entity that is passed must carry a Part; "extra" has none.
  static int valueOf(const rd::Entity* e) { return e ? e->get<Part>()->value : -1; }

  rd::test::TempContent content_{"rd-document"};
  std::unique_ptr<rd::Engine> engine;
};

// Traces one copy through the chain: value goes from 1 to 2 in kind, while other stays 7 and the
// tag stays as base set them. The sprite goes from 10 to 11 in kind, and the zone from 20 to 21 in
// strong.
TEST_F(TemplateChainTest, EachLevelOverridesFieldsAndNamedChildren) {
  rd::Entity* e = engine->instantiate("kinds/strong");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->name, "strong(Clone)") << "a copy is named after the template asked for unless it names itself";
  EXPECT_EQ(e->tag, "enemy");
  EXPECT_EQ(e->get<Part>()->value, 2);
  EXPECT_EQ(e->get<Part>()->other, 7) << "fields the override leaves alone stay";
  // Asserted, not just expected, because the lines below index the children. Inherited children
  // keep their order and new ones follow.
  ASSERT_EQ(e->childCount(), 3u) << "a named child overrides, a new name adds";
  EXPECT_EQ(e->child(0)->name, "sprite");
  EXPECT_EQ(valueOf(e->child(0)), 11);
  EXPECT_EQ(valueOf(e->child(1)), 21);
  EXPECT_EQ(e->child(2)->name, "extra");
}

// Components have no names to match by, so the nth override of a type applies to the nth inherited
// component of that type, and overrides beyond the inherited ones are added.
TEST_F(TemplateChainTest, TwoComponentsOfATypeStayTwoAndOverridesMatchThemInOrder) {
  write("templates/kinds/pair.json", R"({"name": "pair",
    "components": [{"type": "test_Part", "value": 1}, {"type": "test_Part", "value": 2}]})");
  write("templates/kinds/pair_first.json", R"({"template": "kinds/pair",
    "components": [{"type": "test_Part", "other": 5}]})");
  write("templates/kinds/pair_more.json", R"({"template": "kinds/pair",
    "components": [{"type": "test_Part", "value": 11}, {"type": "test_Part", "value": 12},
                   {"type": "test_Part", "value": 13}]})");
  // The three files were written after SetUp made its engine, so a new one is made to load them.
  engine = content_.engine();
  // Lists each Part as a pair of value and other, in attachment order. A template that fails to
  // load gives an empty list, which matches none of the expected ones.
  auto values = [&](const char* name) {
    std::vector<std::pair<int, int>> out;
    if (rd::Entity* e = engine->instantiate(name))
      for (Part* p : e->getAll<Part>()) out.push_back({p->value, p->other});
    return out;
  };
  using V = std::vector<std::pair<int, int>>;
  EXPECT_EQ(values("kinds/pair"), (V{{1, 0}, {2, 0}}));
  EXPECT_EQ(values("kinds/pair_first"), (V{{1, 5}, {2, 0}})) << "the first of the type overrides the first";
  EXPECT_EQ(values("kinds/pair_more"), (V{{11, 0}, {12, 0}, {13, 0}})) << "in order, and one more is added";
}

// The fixture's loop template names itself as its base. The check has to return at all, and with
// at least one problem.
TEST_F(TemplateChainTest, ATemplateStartingFromItselfIsAnErrorNotAHang) {
  EXPECT_FALSE(engine->validateContent().empty());
}

// Makes no engine in SetUp: each test writes its own files first and then asks for one.
class ContentCheckTest : public ::testing::Test {
 protected:
  void write(const std::string& rel, const std::string& text) { content_.write(rel, text); }
  std::unique_ptr<rd::Engine> makeEngine() { return content_.engine(); }
  rd::test::TempContent content_{"rd-content"};
};

// The misspelt field can be reached three ways: through the panel in scene one, directly in scene
// one, and from scene two. Only the first way is reported, and the indexes in it count from 0, so
// entities[1] is the panel after the plain "a".
TEST_F(ContentCheckTest, AFaultInATemplateIsNamedWithTheWholeChainAndReportedOnce) {
  write("templates/ui/bad.json",
        R"({"name": "bad", "components": [{"type": "test_Part"}, {"type": "BoxCollider", "isTriger": true}]})");
  write("templates/ui/panel.json", R"({"name": "panel", "children": [{"name": "inner", "template": "ui/bad"}]})");
  write("scenes/one.json", R"({"entities": [{"name": "a"}, {"template": "ui/panel"}, {"template": "ui/bad"}]})");
  write("scenes/two.json", R"({"entities": [{"template": "ui/bad"}]})");
  auto engine = makeEngine();
  const auto problems = engine->validateContent();
  ASSERT_EQ(problems.size(), 1u) << problems.size();
  EXPECT_EQ(problems[0],
            "scenes/one.json entities[1] \u2192 templates/ui/panel.json children[0] \u2192 templates/ui/bad.json "
            "components[1]: BoxCollider has no field \"isTriger\"");

  // Placed again and again in play, the fault is logged once.
  std::vector<std::string> lines;
  // The sink holds a reference to the local list, so the old one is put back before the list goes
  // out of scope.
  rd::LogSink old = rd::setLogSink([&](const std::string& l) { lines.push_back(l); });
  // A new engine, made once the sink is in place, so that its first report of the fault lands in
  // the list.
  auto fresh = makeEngine();
  for (int i = 0; i < 3; ++i) fresh->instantiate("ui/bad", rd::Vec3(0, 0, 0));
  rd::setLogSink(old);
  int mentions = 0;
  // Adds 1 for each line that contains the word, however often it appears there.
  for (const auto& l : lines) mentions += l.find("isTriger") != std::string::npos;
  EXPECT_EQ(mentions, 1);
}

// Five buttons cover the cases: "a" is fine, "b" and "e" share one missing operation, "c" misses
// one that is listed as known, and "d" names an unknown type. The fault of "b" and "e" is reported
// once, at "b".
TEST_F(ContentCheckTest, BindingsToMissingOperationsAreProblemsUnlessListedAndAListedOneThatExistsIsToo) {
  write("templates/ui/controls.json", R"({"name": "controls", "children": [
    {"name": "a", "components": [{"type": "Button", "onClick": [{"find": "x", "component": "test_Bell", "op": "ring"}]}]},
    {"name": "b", "components": [{"type": "Button", "onClick": [{"find": "x", "component": "test_Bell", "op": "chime"}]}]},
    {"name": "c", "components": [{"type": "Button", "onClick": [{"findTag": "x", "component": "test_Bell", "op": "toll"}]}]},
    {"name": "d", "components": [{"type": "Button", "onClick": [{"find": "x", "component": "test_Gong", "op": "hit"}]}]},
    {"name": "e", "components": [{"type": "Button", "onClick": [{"find": "x", "component": "test_Bell", "op": "chime"}]}]}]})");
  // One type.operation per line; text after # and spaces around the name are ignored. "toll" is
  // truly missing and becomes a warning, while "ring" exists, which makes its line a problem.
  write("known_missing_operations.txt", "# not built yet\ntest_Bell.toll\n  test_Bell.ring   # built since\n");
  auto engine = makeEngine();
  std::vector<std::string> warnings;
  const auto problems = engine->validateContent(&warnings);
  ASSERT_EQ(problems.size(), 3u);
  EXPECT_EQ(problems[0], "templates/ui/controls.json controls/b Button.onClick: test_Bell has no operation \"chime\"");
  EXPECT_EQ(problems[1], "templates/ui/controls.json controls/d Button.onClick: no component type \"test_Gong\"");
  // The outdated entry comes after the problems found in the templates.
  EXPECT_EQ(problems[2], "known_missing_operations.txt: test_Bell.ring exists now; remove its line");
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("test_Bell has no operation \"toll\" (known missing)"), std::string::npos) << warnings[0];
}

}  // namespace
