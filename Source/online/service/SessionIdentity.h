#pragma once

#include <string>

// Who is signed in to the exchange service, read from the two session records without waiting for
// anything; any thread.

// The user id of the background session (anonymous or not); empty without one.
std::string getSessionUserId();

// The registered user's name, else the background session's, whichever first is non-empty and
// holds no '#'; empty when neither does.
std::string getSessionUserName();
