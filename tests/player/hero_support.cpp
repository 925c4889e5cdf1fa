#include "player/hero_support.h"

namespace {

class standin_enemyarrow : public rd::Component {
 public:
  bool isPoisoning = false;
  bool isBurning = false;
  bool isParalyzing = false;
};

class standin_is_contacting_player : public rd::Component {
 public:
  bool iscontacting = false;
};

void ensureStandIns() {
  auto& reg = rd::ComponentRegistry::instance();
  // Registers only while the name is free, so repeated calls change nothing.
  if (!reg.byName("enemyarrow"))
    rd::registerComponent<standin_enemyarrow>("enemyarrow", [](rd::ComponentDef<standin_enemyarrow>& d) {
      d.field("isPoisoning", &standin_enemyarrow::isPoisoning)
          .field("isBurning", &standin_enemyarrow::isBurning)
          .field("isParalyzing", &standin_enemyarrow::isParalyzing);
    });
  if (!reg.byName("is_contacting_player"))
    rd::registerComponent<standin_is_contacting_player>(
        "is_contacting_player", [](rd::ComponentDef<standin_is_contacting_player>& d) {
          d.field("iscontacting", &standin_is_contacting_player::iscontacting);
        });
}

}  // namespace

rd::Component* addByName(rd::Entity& e, const std::string& type) {
  ensureStandIns();
  const rd::ComponentType* t = rd::ComponentRegistry::instance().byName(type);
  // An unregistered type name gives null.
  return t ? e.addComponent(*t) : nullptr;
}

void setField(rd::Component& c, const std::string& field, const nlohmann::json& value) {
  const rd::FieldInfo* f = c.type().field(field);
  // An unknown field fails the test and returns from here, before f is used.
  ASSERT_NE(f, nullptr) << field;
  rd::LoadContext ctx;
  std::string err;
  EXPECT_TRUE(f->set(c, value, ctx, err)) << err;
}

nlohmann::json getField(const rd::Component& c, const std::string& field) {
  const rd::FieldInfo* f = c.type().field(field);
  // Unlike setField, an unknown field gives a null JSON value and no failure.
  return f ? f->get(c) : nlohmann::json();
}
