#pragma once
// The scene object names and tags that more than one folder relies on: content creates the
// objects, game code finds them by these names, autoplay and tests look for them too. A lookup
// by name stays a lookup by name; only its spelling lives here, once.

namespace names {

// The parcel giver's interaction point; while one is active the player may not get back on.
inline constexpr char kParcelInteract[] = "Parcel-Interact";
// The second destination of a mission, with the spellings older scenes used for it, tried in
// this order when a mission record does not name the object itself.
inline constexpr char kSecondDestination[] = "SecondDestination";
inline constexpr const char* kSecondDestinationNames[] = {kSecondDestination, "secondDestination",
                                                          "SecondDestinaition"};
// The trigger on the ridden bike that takes the parcel into the box.
inline constexpr char kTriggerEnterBag[] = "TriggerEnter Bag";
// The holder of the parcel in the on-foot rider's hand.
inline constexpr char kHandParcel[] = "HandParcel";
// The on-foot follow camera's object.
inline constexpr char kFollowCameraRoot[] = "FollowCameraRoot";
// The camera object of a bike's rig and of every screen.
inline constexpr char kMainCamera[] = "Main Camera";
// The ridable bike's heading child, turned by steering.
inline constexpr char kRotator[] = "Rotator";
// The get-on and get-off controls of the play scene's HUD, tapped by name by autoplay.
inline constexpr char kEnterButton[] = "EnterButton";
inline constexpr char kExitButton[] = "ExitButton";
// A parked bike's glow markers.
inline constexpr char kGlowBike[] = "Glow-Bike";
// The route's own target object when it is given a position.
inline constexpr char kNavigationTarget[] = "NavigationTarget";
// A bike's camera rig is named this prefix and the bike's name without kBikeNamePrefix.
inline constexpr char kCameraControllerPrefix[] = "CameraController_";
inline constexpr char kBikeNamePrefix[] = "VLM_Kit";

}  // namespace names

namespace tags {

inline constexpr char kUntagged[] = "Untagged";
inline constexpr char kPlayer[] = "Player";
inline constexpr char kMainCamera[] = "MainCamera";
// The current bike's bag: the animated bag, the holder of its glow marker, the closed lid.
inline constexpr char kBagPlay[] = "BagPlay";
inline constexpr char kBag[] = "Bag";
inline constexpr char kBagOff[] = "BagOff";
// The holders of the parked bike's glow markers.
inline constexpr char kGlow[] = "Glow";
// The parcel carried in the hand.
inline constexpr char kParcel[] = "Parcel";

}  // namespace tags
