// The game's programs, `vuldo` and `vuldo-dev`: one command line, one run. `vuldo-dev` sets the development
// flag.
#pragma once

namespace vuldo {

int RunGame(int argc, char** argv, bool development);

}  // namespace vuldo
