// Frame loops on an image widget, in step with those on renderers.
#include "presentation/animateuielement.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/components/sprite_renderer.h"
#include "platform/components/ui.h"
#include "presentation/animateobject.h"
#include "support/game_fixture.h"

namespace {

// Holds a frame loop on an rd::Image against the same loop on an rd::SpriteRenderer, frame by
// frame, and checks that a loop with no frames or no widget changes no picture. The three textures
// have one-letter names, so a run of pictures can be read as a string. loopingObject builds the
// sprite half of the comparison and shown names the picture it currently has.
class ImageAnimationTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    a = rd::Texture::create(16, 16, "a");
    b = rd::Texture::create(16, 16, "b");
    c = rd::Texture::create(16, 16, "c");
  }
  rd::Entity* loopingObject(std::vector<std::shared_ptr<rd::Texture>> frames, int fps) {
    rd::Entity* e = engine->createEntity("coin");
    // Read before the move below empties the list, which must hold at least one texture.
    e->add<rd::SpriteRenderer>()->texture = frames.front();
    auto* anim = e->add<animateobject>();
    anim->frames = std::move(frames);
    anim->framesPerSecond = fps;
    return e;
  }
  static std::string shown(const rd::Entity* e) { return e->get<rd::SpriteRenderer>()->texture->name; }

  std::shared_ptr<rd::Texture> a, b, c;
};

TEST_F(ImageAnimationTest, LoopsPlayEveryFrameInOrderAndAnImageWidgetFollowsTheSameClock) {
  rd::Entity* object = loopingObject({a, b, c}, 5);
  rd::Entity* widget = engine->createEntity("icon");
  auto* image = widget->add<rd::Image>();
  auto* ui = widget->add<animateuielement>();
  ui->item = image;
  ui->frames = {a, b, c};
  ui->framesPerSecond = 5;
  std::string seen;
  for (int f = 0; f < 150; ++f) {
    runFrames(1);
    ASSERT_EQ(image->texture->name, shown(object)) << "frame " << f;
    // A letter is added when the picture changes; 150 frames of 1/60 s at 5 pictures a second give
    // about twelve, of which six are compared.
    if (seen.empty() || seen.back() != shown(object)[0]) seen += shown(object);
  }
  EXPECT_EQ(seen.substr(0, 6), "abcabc");
}

TEST_F(ImageAnimationTest, AnImageWidgetWithoutFramesOrWithoutAWidgetStaysAsItIs) {
  rd::Entity* widget = engine->createEntity("icon");
  auto* image = widget->add<rd::Image>();
  image->texture = a;
  auto* ui = widget->add<animateuielement>();
  ui->item = image;
  widget->add<animateuielement>()->frames = {b};  // no widget to show them
  runFrames(30);
  EXPECT_EQ(image->texture, a);
}

}  // namespace
