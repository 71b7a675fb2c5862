#pragma once
// SIGTERM and SIGINT end a run cleanly: the handler only notes the signal,
// the frame loop stops at the end of the frame, the run's services close
// (pending saves are flushed), and the program then ends by the same signal,
// so a shell or a CI runner sees what stopped it.
//
// SDL would install handlers of its own when one of its subsystems starts
// (video, haptics) and turn the signal into a quit event that only a window's
// loop reads; Install tells SDL not to, before anything starts it.
namespace kb {

class StopSignal {
public:
    /// Takes over SIGTERM and SIGINT for the rest of the process.
    static void Install();
    /// The signal that asked the run to stop; 0 when none came.
    static int Caught();
    /// Ends the process by the caught signal, with its default action; returns
    /// if none came.
    static void RaiseCaught();
};

} // namespace kb
