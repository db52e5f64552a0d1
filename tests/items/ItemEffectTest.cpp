#include <gtest/gtest.h>

#include <vector>

#include "support/ItemScene.h"

namespace {

using items_test::ItemScene;

TEST(ItemEffect, SwellsFadesAndRemovesItself) {
    ItemScene items;
    engine::Node& node = items.engine().CreateNode("Effect", &items.board().node());
    node.sprite.emplace().texture = "item-effect-0";
    node.localScale = {2, 2, 1};
    node.AddComponent<ItemEffect>();  // 0.3 s, growing to 1.6 times its size
    engine::Ref<engine::Node> alive = node;

    std::vector<float> alpha;
    int frames = 0;
    while (alive && frames < 30) {
        alpha.push_back(node.sprite->color.a);
        items.Step();
        ++frames;
        if (alive && frames == 9) {
            EXPECT_FLOAT_EQ(node.localScale.x, 3.2f);
        }
    }
    // It starts in the frame after it was made and lives 0.3 s (9 frames) from then.
    EXPECT_EQ(frames, 10);
    for (std::size_t i = 1; i < alpha.size(); ++i)
        EXPECT_LE(alpha[i], alpha[i - 1]) << i;
    EXPECT_LT(alpha.back(), 0.2f);
}

}  // namespace
