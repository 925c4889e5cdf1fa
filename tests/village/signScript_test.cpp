#include "village/signScript.h"

#include "village/trade_fixture.h"

namespace {

class Sign : public TradeTest {
 protected:
  signScript* sign() {
    auto* s = engine->createEntity("signpost")->add<signScript>();
    s->message = "West: the pond.";
    return s;
  }
};

TEST_F(Sign, TheUseButtonOrEShowsItsTextOnceAPress) {
  signScript* s = sign();
  s->onTriggerStay(*body());
  EXPECT_TRUE(boxes().empty());
  // E is released in one frame, and the use pulse it makes comes the next.
  engine->input.pressKey("e");
  engine->input.releaseKey("e");
  s->onTriggerStay(*body());
  useOn(*s);
  EXPECT_EQ(boxes(), std::vector<std::string>{"West: the pond."});
  s->onTriggerStay(*hero);
  EXPECT_EQ(boxes().size(), 1u);
}

TEST_F(Sign, ReadAgainOnceItsBoxIsGone) {
  signScript* s = sign();
  useOn(*s);
  clearTexts();
  useOn(*s);
  EXPECT_EQ(boxes().size(), 1u);
}

}  // namespace
