// The report's and `set`'s table of the two state records.
#include "app/state_fields.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "inventory/inventory.h"
#include "state/data.h"

namespace {

// The static fields a record's header declares (functions and nested types aside).
std::set<std::string> declaredFields(const std::string& header) {
  // The header is read as text from the source tree at run time, so the list of fields is what the
  // source says, not what the program knows about itself.
  std::ifstream in(std::string(RUNEDEEP_SOURCE_DIR) + "/" + header);
  std::stringstream text;
  text << in.rdbuf();
  std::set<std::string> out;
  // The type part may not hold parentheses, an equals sign or a semicolon, so a function
  // declaration cannot match. From "static int gold = 5;" group 2 takes "gold". A field counts
  // only when its semicolon stands on the same line.
  const std::regex field(
      R"(^\s*static\s+(inline\s+|const\s+|constexpr\s+)*[^()=;]*?\b(\w+)\s*(\[[^\]]*\])?\s*(=[^;]*|\{[^;]*)?;)");
  std::string line;
  for (std::istringstream lines(text.str()); std::getline(lines, line);) {
    std::smatch m;
    if (std::regex_search(line, m, field)) out.insert(m[2]);
  }
  return out;
}

TEST(StateFields, EveryDeclaredFieldOfBothRecordsIsInTheTable) {
  for (const auto& [header, owner] :
       {std::pair{"src/state/data.h", "data"}, {"src/inventory/inventory.h", "inventory"}}) {
    const std::set<std::string> declared = declaredFields(header);
    // Guards against a header that was not opened or not understood: two empty sets would compare
    // equal below.
    ASSERT_GT(declared.size(), 5u) << header;
    std::set<std::string> listed;
    for (const StateField& f : stateFields())
      if (std::string(f.owner) == owner) listed.insert(f.name);
    // Comparing whole sets checks both ways: a declared field the table lacks fails, and so does a
    // listed field the header lacks.
    EXPECT_EQ(listed, declared) << header;
  }
}

TEST(StateFields, SettingChecksTheFieldsTypeAndKeepsTheOldValueOnAMismatch) {
  // The fields are static and outlive a test, so they are reset here and again at the end.
  data::resetToDefaults();
  struct Case {
    const char* field;
    nlohmann::json value;
    bool ok;
  };
  for (const Case& c : {Case{"gold", 77, true}, Case{"gold", 1.5, false}, Case{"gold", "lots", false},
                        Case{"mapAvailable", false, true}, Case{"mapAvailable", 1, false}, Case{"fireRate", 0.25, true},
                        Case{"levelName", "village", true}, Case{"levelName", nullptr, true},
                        Case{"levelName", 3, false}, Case{"currentWall", "destroyableRock1616", true}}) {
    const StateField* f = findStateField(c.field);
    ASSERT_TRUE(f && f->set) << c.field;
    // Read anew for each case, since the cases build on one another: after gold is set to 77, the
    // refused 1.5 and "lots" must both leave 77.
    const nlohmann::json before = f->get();
    std::string error;
    EXPECT_EQ(f->set(c.value, error), c.ok) << c.field << " " << c.value.dump();
    if (c.ok)
      EXPECT_EQ(f->get(), c.value) << c.field;
    else
      EXPECT_EQ(f->get(), before) << c.field << ": " << error;
  }
  // These are in the table for reading, but their set is empty, so callers must test it before
  // calling.
  for (const char* readOnly : {"backpack", "inv", "currentmap", "monsters", "sprite1", "listOfAllColors"}) {
    const StateField* f = findStateField(readOnly);
    ASSERT_NE(f, nullptr) << readOnly;
    EXPECT_FALSE(f->set) << readOnly;
  }
  data::resetToDefaults();
}

}  // namespace
