#pragma once

// Values shared by the application core and the screens.

// The design resolution every layout is made for (portrait, points).
constexpr float kDesignWidth = 640.0f;
constexpr float kDesignHeight = 1136.0f;

// First-run value of "ANIMATION_SPEED": every animation duration is multiplied by it.
constexpr float SPEED_MULTIPLIER = 0.65f;

// The engine's frame interval: 60 frames per second.
constexpr float kFrameInterval = 1.0f / 60.0f;

// Folder of every sound effect, relative to the resource root.
constexpr const char* kSoundFolder = "res/Sounds/";
