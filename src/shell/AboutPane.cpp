/*
 * Builds the About tab as one vertical stack: the icon, the name, the version, an update button, a
 * separator and two buttons styled as links. The update button and the links call back into the
 * pane through a captured this, so the pane has to outlive the view it returns. Everything the
 * pane reaches goes through the services it holds by reference.
 */
#include "shell/AboutPane.h"

#include "platform/Precondition.h"
#include "platform/StackView.h"
#include "platform/WebAddress.h"

namespace velmora {

namespace {

constexpr double kPaneWidth = 440;
constexpr double kIconSide = 64;
constexpr double kSeparatorWidth = 340;

}  // namespace

std::shared_ptr<Button> AboutPane::link(std::string title, std::function<void()> action) const {
  auto button = services_.windows.makeButton(ButtonKind::push, std::move(title));
  button->setBezelStyle(BezelStyle::borderless);
  button->setContentTint(SystemColor::link);
  button->setAction(std::move(action));
  return button;
}

void AboutPane::openSite() {
  // An address that nothing opens is let go: the user sees nothing happen and can click again.
  services_.workspace.open(services_.site);
}

void AboutPane::sendFeedback() {
  if (services_.sendFeedback) {
    services_.sendFeedback();
  }
}

std::shared_ptr<View> AboutPane::loadView() {
  WindowSystem& windows = services_.windows;
  const std::optional<std::string> host = hostName(services_.site);
  // The host name becomes the site link's title, so an address without one stops here instead of
  // showing an empty link.
  precondition(host.has_value(), "the maker's site has a host name");

  auto icon = windows.makeImageView(services_.applicationIcon);
  icon->setFixedWidth(kIconSide);
  icon->setFixedHeight(kIconSide);

  auto name = windows.makeLabel("Velmora");
  name->setFont(Font{20, FontWeight::semibold});

  // A bundle with no short version string shows just "Version ".
  auto version = windows.makeLabel(
      "Version " + services_.mainBundle.infoText("CFBundleShortVersionString").value_or(""));
  version->setTextColor(SystemColor::secondaryLabel);

  auto check = windows.makeButton(ButtonKind::push, "Check for Updates…");
  check->setAction([this] { services_.updater.checkForUpdates(); });

  auto separator = windows.makeSeparator();
  separator->setFixedWidth(kSeparatorWidth);

  auto site = link(*host, [this] { openSite(); });
  auto feedback = link("Send Feedback…", [this] { sendFeedback(); });

  // Items are 12 points apart except after the icon (4), the name (2) and the site link (4), which
  // keeps the icon close to the name and the two links close together.
  auto pane = windows.makeStackView(StackOrientation::vertical);
  pane->setSpacing(12);
  pane->setEdgeInsets({20, 0, 24, 0});
  pane->setFixedWidth(kPaneWidth);
  pane->addArrangedSubview(icon);
  pane->setCustomSpacing(4, *icon);
  pane->addArrangedSubview(name);
  pane->setCustomSpacing(2, *name);
  pane->addArrangedSubview(version);
  pane->addArrangedSubview(check);
  pane->addArrangedSubview(separator);
  pane->addArrangedSubview(site);
  pane->setCustomSpacing(4, *site);
  pane->addArrangedSubview(feedback);
  return pane;
}

}  // namespace velmora
