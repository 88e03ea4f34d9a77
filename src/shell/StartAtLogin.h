#pragma once

#include "platform/LoginItems.h"

namespace velmora {

// Whether Velmora opens when the user logs in, kept by the system's login-item service.
namespace StartAtLogin {

// True exactly when the system lists the application as an enabled login item; one that waits
// for the user's approval, or that the system cannot find, is off.
bool isOn(const LoginItems& items);

// Registers the application as a login item, or takes it off. A refusal is not reported: the next
// reading of `isOn` tells what the system made of it.
void setOn(LoginItems& items, bool on);

}  // namespace StartAtLogin

}  // namespace velmora
