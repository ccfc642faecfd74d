#pragma once

// A simulated terminal's report stream judged as the terminal takes it. What
// it shows is decoded from its power-up (its first report, or the first after
// it was plugged in again), never from some report in the middle: a terminal
// keeps the modes sent before, and colours re-sent to headers already in
// direct mode come with no mode commands. What was sent after some moment is
// a separate question, answered with that earlier state known.
#include "terminalprotocolsim.h"
#include "terminalreportutil.h"
#include "terminalsim.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using TerminalReports = std::vector<TerminalSimulator::Report>;

// What reached a terminal from one report index on.
struct TerminalSent {
    int Reports = 0;
    int ColourReports = 0; // direct-colour reports, whether the terminal showed them or not
    int DirectResets = 0; // mode commands handing a header to direct control
    bool Direct[TerminalProtocolState::HeaderCount] = {}; // the header's last mode command was direct
    int Runs[TerminalProtocolState::HeaderCount] = {}; // colour runs the terminal showed on the header

    // Every header handed to direct control again: the terminal was opened.
    bool Reopened() const
    {
        for (bool direct : Direct)
            if (!direct)
                return false;
        return true;
    }
    int AllRuns() const
    {
        int runs = 0;
        for (int r : Runs)
            runs += r;
        return runs;
    }
};

// What the terminal shows after all its reports, from its power-up at index poweredUpAt.
inline TerminalProtocolState TerminalStream_Shown(const TerminalReports& reports, size_t poweredUpAt = 0)
{
    TerminalProtocolState state;
    for (size_t i = poweredUpAt; i < reports.size(); ++i)
        state.Apply(reports[i].Bytes.data(), reports[i].Bytes.size());
    return state;
}

// What the reports from index from on sent, with the state before them
// decoded from the power-up, so that a run counts when the terminal showed it.
inline TerminalSent TerminalStream_SentSince(
    const TerminalReports& reports, size_t from, size_t poweredUpAt = 0)
{
    constexpr int headers = TerminalProtocolState::HeaderCount;
    TerminalSent sent;
    TerminalProtocolState state;
    int runsBefore[headers] = {};
    for (size_t i = 0; i < reports.size(); ++i) {
        if (i == from)
            for (int h = 0; h < headers; ++h)
                runsBefore[h] = state.HeaderAt(h).Runs;
        const std::vector<uint8_t>& b = reports[i].Bytes;
        if (i >= poweredUpAt)
            state.Apply(b.data(), b.size());
        if (i < from)
            continue;
        ++sent.Reports;
        if (b.size() <= 4)
            continue;
        if (b[1] == TerminalCmd_DirectColors)
            ++sent.ColourReports;
        if (b[1] == TerminalCmd_SetMode && b[2] < headers) {
            sent.Direct[b[2]] = b[4] == TerminalMode_Direct;
            sent.DirectResets += b[4] == TerminalMode_Direct;
        }
    }
    if (sent.Reports > 0)
        for (int h = 0; h < headers; ++h)
            sent.Runs[h] = state.HeaderAt(h).Runs - runsBefore[h];
    return sent;
}

// The reports from index from on, for a failure message: a line for each run
// of reports of one connection, its header mode commands named, its colour
// reports counted, and the direct-mode commands per header after them.
inline std::string TerminalStream_Describe(const TerminalReports& reports, size_t from, size_t maxLines = 40)
{
    constexpr int headers = TerminalProtocolState::HeaderCount;
    std::string text;
    size_t lines = 0;
    int colours = 0;
    auto endColours = [&] {
        if (colours)
            text += " colours x" + std::to_string(colours);
        colours = 0;
    };
    for (size_t i = from; i < reports.size(); ++i) {
        const TerminalSimulator::Report& r = reports[i];
        const std::vector<uint8_t>& b = r.Bytes;
        if (i == from || r.Connection != reports[i - 1].Connection) {
            endColours();
            if (++lines > maxLines) {
                text += "\n  ...";
                break;
            }
            text += "\n  #" + std::to_string(i) + " connection " + std::to_string(r.Connection) + " at "
                + std::to_string(int(r.TimeMs)) + " ms:";
        }
        if (b.size() > 4 && b[1] == TerminalCmd_DirectColors) {
            ++colours;
            continue;
        }
        endColours();
        if (b.size() > 4 && b[1] == TerminalCmd_SetMode) {
            const bool isDirect = b[4] == TerminalMode_Direct;
            text += " h" + std::to_string(b[2])
                + (isDirect                        ? " direct"
                        : b[4] == TerminalMode_Off ? " off"
                                                   : " mode " + std::to_string(b[4]));
        } else {
            text += " command " + std::to_string(b.size() > 1 ? b[1] : 0);
        }
    }
    endColours();
    int direct[headers] = {};
    for (size_t i = from; i < reports.size(); ++i) {
        const std::vector<uint8_t>& b = reports[i].Bytes;
        if (b.size() > 4 && b[1] == TerminalCmd_SetMode && b[2] < headers && b[4] == TerminalMode_Direct)
            ++direct[b[2]];
    }
    text += "\n  direct per header:";
    for (int h = 0; h < headers; ++h)
        text += " h" + std::to_string(h) + " " + std::to_string(direct[h]);
    return text;
}
