#pragma once
// The kickback program: command line, run modes, exit codes.
namespace kb {
int RunKickback(int argc, char** argv);
}
