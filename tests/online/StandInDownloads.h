#pragma once

#include "StandInServer.h"

#include <string>

namespace corvane::test
{
// Serves `body` as a file download at "/whole", and two broken downloads of it that announce the
// whole length: "/closed" closes the connection after 40% of the bytes, "/held" sends its first
// 1000 bytes and holds the rest back at `gate` until it opens, then closes the connection.
inline void replyWithDownloads (StandInServer& server, const std::string& body, const HoldGate& gate)
{
    StandInReply whole (200, body, "application/octet-stream");
    server.reply ("/whole", whole);
    auto closed = whole;
    closed.cutAfter = body.size() * 2 / 5;
    server.reply ("/closed", closed);
    auto held = whole;
    held.cutAfter = 1000;
    held.holdAfterCut = gate.passage();
    server.reply ("/held", held);
}
} // namespace corvane::test
