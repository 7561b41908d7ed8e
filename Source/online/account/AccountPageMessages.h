#pragma once

// The texts the account pages broadcast to their host.
namespace AccountPageMessages
{
constexpr const char* loginSucceeded = "LoginSucceeded";
constexpr const char* loginRequiresVerification = "LoginRequiresVerification";
constexpr const char* verificationSucceeded = "VerificationSucceeded";
constexpr const char* verificationSessionExpired = "VerificationSessionExpired";
constexpr const char* blockingProcessStarted = "CommonActionMessageBlockingProcessStarted";
constexpr const char* blockingProcessEnded = "CommonActionMessageBlockingProcessEnded";

// The busy indicator's progress: outside 0...1, so it always shows the indeterminate animation.
constexpr double indeterminateProgress = -1.0;
// Sign-in and verification jobs start after this pause.
constexpr int jobStartDelayMs = 250;
} // namespace AccountPageMessages
