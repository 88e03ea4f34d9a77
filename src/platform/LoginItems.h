#pragma once

namespace velmora {

// Whether the main application opens when the user logs in.
enum class LoginItemStatus { notRegistered, enabled, requiresApproval, notFound };

// The system's record of the main application as a login item. Main thread only.
class LoginItems {
 public:
  virtual ~LoginItems() = default;
  // False when the system refused; it may still wait for the user's approval.
  virtual bool registerMainApp() = 0;
  virtual bool unregisterMainApp() = 0;
  virtual LoginItemStatus status() const = 0;
};

}  // namespace velmora
