#pragma once

#include <juce_core/juce_core.h>

#include <string>

// The product's keys: one accessor per key, each default kept only here and each replaceable by a
// build setting (a compile definition of the same name), so a build can carry its own keys without
// any change of code.
namespace ProductKeys
{
// The 16-byte key of the credential file at `path`: the first 16 characters of the lower-case MD5
// hex text of the salt followed by the path's UTF-8 text. The salt (CORVANE_CREDENTIAL_KEY_SALT) is
// empty by default, which keeps existing credential files readable.
juce::MemoryBlock credentialFileKey (const juce::String& path);

// The passphrase of the local database (CORVANE_DATABASE_KEY): 64 characters, used as they are.
// Never written to any log.
std::string databaseKey();

// The 16-byte key of trace files (CORVANE_TRACE_KEY, 16 printable characters used as they are): the
// same key reads and writes every trace file, wherever a trace is stored. Never written to any log.
std::string traceFileKey();

// The account service's signing texts, shared with the service: the 16-character constant mixed
// into every request id and signature (CORVANE_ACCOUNT_SERVICE_CONSTANT), the 4-character request
// id tag (CORVANE_ACCOUNT_REQUEST_TAG) and the 9-character suffixes of request and reply
// signatures (CORVANE_ACCOUNT_REQUEST_SUFFIX, CORVANE_ACCOUNT_REPLY_SUFFIX). Never logged.
juce::String accountServiceConstant();
juce::String accountRequestTag();
juce::String accountRequestSuffix();
juce::String accountReplySuffix();

// The seed of the account credentials file's key (CORVANE_ACCOUNT_KEY_SEED); the key itself also
// depends on the machine, so a copied file does not open elsewhere. Never logged.
juce::String accountKeySeed();
} // namespace ProductKeys
