#pragma once

#include <array>
#include <string_view>

// The methods the game calls on its host activity, by class, name and signature: the contract
// between the game and every host (desktop, page, recording), which see it here with the rest
// of the host API. The game looks each one up at the moment of the call; a host may lack any.
namespace hostcontract {

inline constexpr std::string_view kAppActivity = "com/zorvik/quillmere/AppActivity";
inline constexpr std::string_view kPlatformActivity = "org/quillmere/lib/QuillmereActivity";

// The app store whose pages the title screen links to; the desktop host opens no other.
inline constexpr std::string_view kStoreHost = "play.google.com";

inline constexpr std::string_view kVoid = "()V";
inline constexpr std::string_view kBoolean = "()Z";
inline constexpr std::string_view kStringArgument = "(Ljava/lang/String;)V";

struct MethodInfo {
    std::string_view className;
    std::string_view name;
    std::string_view signature;
};

inline constexpr std::array<MethodInfo, 7> kMethods = {{
    {kAppActivity, "showAddBanner", kVoid},
    {kAppActivity, "hideAddBanner", kVoid},
    {kAppActivity, "showExitDialogue", kVoid},
    {kAppActivity, "requestNewInterstitial", kVoid},
    {kAppActivity, "showAdmobInterstitial", kVoid},
    {kAppActivity, "isInterstialClosed", kBoolean},
    {kPlatformActivity, "openURL", kStringArgument},
}};

} // namespace hostcontract
