#include "online/service/SessionIdentity.h"

#include "online/client/ServiceCredentials.h"

namespace
{
juce::String copyUserName (TavrelClient::ServiceCredentials& record)
{
    const juce::ScopedLock lock (record.mutex);
    return record.userName;
}

bool isShowableName (const juce::String& name)
{
    return name.isNotEmpty() && ! name.containsChar ('#');
}
} // namespace

std::string getSessionUserId()
{
    const juce::ScopedLock lock (TavrelClient::serviceCredentials.mutex);
    return TavrelClient::serviceCredentials.userId.toStdString();
}

std::string getSessionUserName()
{
    const auto userName = copyUserName (TavrelClient::userCredentials);
    if (isShowableName (userName))
        return userName.toStdString();
    const auto sessionName = copyUserName (TavrelClient::serviceCredentials);
    return isShowableName (sessionName) ? sessionName.toStdString() : std::string();
}
