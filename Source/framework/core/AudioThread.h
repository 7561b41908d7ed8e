#pragma once

// Marks a function the audio thread runs outside the audio stack (the host adapter, the plug-in's
// processor, the services): written before its declaration, it expands to nothing. The list of these
// entries stands in tests/architecture/AllowedIncludes.txt, and a test holds every marked function to
// it and reads each one's body for calls that allocate, lock, wait or reach the message side; a branch
// under `if (isMessageThread())` is the message thread's and is not read.
#define NORVEX_AUDIO_THREAD
