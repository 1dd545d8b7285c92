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
    int answerDelayMs = 0;    // every answer this much later
    bool lateAnswers = false; // answers LateAnswerMs later on top
    bool noAnswer = false;    // requests are ignored
    bool refuseAll = false;   // every request is refused
    bool garbage = false;     // answers replaced by bytes of no meaning
    bool loseWrites = false;  // configuration writes acknowledged but not stored
    int dropAfter = 0;        // close a connection after this many answers; 0 = never
    QSet<int> commands;       // the commands the faults above apply to; empty = all

    bool appliesTo(int command) const { return commands.isEmpty() || commands.contains(command); }
    int delayMs(int command) const
    {
        return answerDelayMs + (lateAnswers && appliesTo(command) ? LateAnswerMs : 0);
    }
};
