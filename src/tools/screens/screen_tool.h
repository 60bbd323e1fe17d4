// The screens tool: every classic screen composed over the player's copy and written as a 320×200 PNG named
// for the screen, without a window or a GL context.
//
// The copy is opened through the release activation and its pictures are read lazily, as the game reads
// them. Screens that show game records are given one small fixed character, inventory, journal and spell.
// Time stands still, so two runs write the same files. Screens drawn over the world (menus, pop-ups) are
// written over black. A screen that fails is reported with its name and the rest are still written.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vuldo {

class WorkerPool;

namespace VuldoScreenToolV01 {

struct Report {
  // The files written, in table order.
  std::vector<std::filesystem::path> Written;
  // "<screen>: <message>", in table order.
  std::vector<std::string> Failures;
};

// The names of the screens, in the order they are written.
std::vector<std::string_view> ScreenNames();

// Activates the copy in a temporary user folder and writes every screen into `out`, which is created.
Report WriteScreens(const std::filesystem::path& data, const std::filesystem::path& out, WorkerPool& workers,
                    const std::function<void(std::string_view screen)>& progress = {});

}  // namespace VuldoScreenToolV01
}  // namespace vuldo
