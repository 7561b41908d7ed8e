#pragma once

#include <string>

// The texts the online session broadcasts to its listeners (delivered on the message thread).
// Receivers compare the whole text.
inline const std::string USER_ID_CHANGED = "USER_ID_CHANGED";
inline const std::string NUM_NOTIFICATIONS_UPDATED = "NUM_NOTIFICATIONS_UPDATED";
inline const std::string DOWNLOADABLE_CONTENT_UPDATED = "DOWNLOADABLE_CONTENT_UPDATED";
inline const std::string POPULAR_PACKS_UPDATED = "POPULAR_PACKS_UPDATED";
inline const std::string ASSISTANT_BROADCAST_DATA_UPDATED = "ASSISTANT_BROADCAST_DATA_UPDATED";
