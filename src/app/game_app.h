#pragma once
// The kickback program: command line, run modes, exit codes.
namespace kb {

class App;
struct ProjectSettings;

int RunKickback(int argc, char** argv);
/// The project's physics settings reach the run's clock and world.
void ApplySettings(const ProjectSettings& settings, App& app);

} // namespace kb
