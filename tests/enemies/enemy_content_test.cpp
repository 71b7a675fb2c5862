/*
 * Builds a single enemy template through the content environment and compares the faults reported
 * for it with a fixed list of missing references.
 */
#include "app/game_types.h"
#include "engine/content/content_test_env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace kb {
namespace {

// An enemy template that names none of the references the enemy behaviours
// need: the content check must list every one of them.
TEST(EnemyContent, ATemplateLeavingTheEnemysReferencesEmptyFailsTheCheck) {
    RegisterGameTypes();
    ContentTestEnv env;
    // The number fields are filled in, so the faults expected below concern references only. The
    // key solverVelocyIterations follows the spelling of the field itself.
    env.AddTemplate("enemy", "name: Enemy\n"
                             "components:\n"
                             "  - EnemyActiveRagdoll: {solverIterations: 12, solverVelocyIterations: 6, maxAngularSpeed: 20}\n"
                             "  - EnemyActiveRagdollMovement: {detectionDist: 8}\n"
                             "  - EnemyHealth: {health: 3}\n"
                             "  - EnemyEmojiStatus: {}\n");
    env.Build();
    std::vector<std::string> faults = env.FaultsOf("templates/enemy.yaml");
    for (const char* wanted : {"EnemyActiveRagdollMovement needs \"hips\"", "EnemyActiveRagdollMovement needs \"torso\"",
                               "EnemyActiveRagdollMovement needs \"anim\"", "EnemyHealth needs \"characterMat\"",
                               "EnemyHealth needs \"deathMat\"", "EnemyHealth needs \"hips\"",
                               "EnemyEmojiStatus needs \"currentStatus\"", "EnemyEmojiStatus needs \"deathStatus\""}) {
        // A substring is enough, so a fault may carry more text around the wanted words.
        const bool found = std::any_of(faults.begin(), faults.end(),
                                       [&](const std::string& f) { return f.find(wanted) != std::string::npos; });
        EXPECT_TRUE(found) << wanted;
    }
    // With the eight finds above, this count rules out extra faults, for instance one against
    // EnemyActiveRagdoll, which is in the template but not in the list.
    EXPECT_EQ(faults.size(), 8u);
}

} // namespace
} // namespace kb
