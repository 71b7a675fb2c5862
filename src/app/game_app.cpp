#include "app/game_app.h"

namespace kb {
int RunKickback(int, char**) { return 0; }
}
