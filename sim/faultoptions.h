#pragma once

#include <QSet>

// Misbehaviour a simulated dimmer shows on purpose, so that the client side
// can be tested against it. Shared by all dimmers of one process and
// changeable at run time.
struct FaultOptions
{
    // An answer this much later is past the client's one-second answer budget.
    static constexpr int LateAnswerMs = 1500;

    bool splitAnswers = false; // each answer in two writes, `splitPauseMs` apart
    int splitPauseMs = 50;
    int answerDelayMs = 0;     // every answer this much later
    bool lateAnswers = false;  // answers LateAnswerMs later on top
    bool noAnswer = false;     // requests are ignored
    bool refuseAll = false;    // every request is refused
    bool garbage = false;      // answers replaced by bytes of no meaning
    bool wrongCommand = false; // answers carry another command byte than the request's
    bool wrongLength = false;  // answers announce a length one byte off

    bool loseWrites = false; // configuration writes acknowledged but not stored
    int dropAfter = 0;       // close a connection after this many answers; 0 = never
    // Counted over the answers of a connection that `commands` selects:
    int resetAt = 0;  // reset a connection in the middle of its N-th answer; 0 = never
    int rebootAt = 0; // reboot right after the N-th answer of a connection; 0 = never
    // A reboot forgets the configuration (the one of a first start), else keeps it.
    bool rebootFresh = false;
    QSet<int> commands; // the commands the faults above apply to; empty = all

    bool appliesTo(int command) const { return commands.isEmpty() || commands.contains(command); }
    int delayMs(int command) const
    {
        return answerDelayMs + (lateAnswers && appliesTo(command) ? LateAnswerMs : 0);
    }
};
