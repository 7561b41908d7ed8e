#include "online/client/ServiceCredentials.h"

namespace TavrelClient
{
ServiceCredentials serviceCredentials;
ServiceCredentials userCredentials;

void ServiceCredentials::clear()
{
    const juce::ScopedLock lock (mutex);
    token.clear();
    userId.clear();
    accountEmail.clear();
    userName.clear();
    productVersion.clear();
    expiryMs = 0;
}

bool ServiceCredentials::holdsSession() const
{
    const juce::ScopedLock lock (mutex);
    return token.isNotEmpty() && userId.isNotEmpty() && accountEmail.isNotEmpty();
}
} // namespace TavrelClient
