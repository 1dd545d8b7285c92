#pragma once

// The application's version text. Configuration files carry it converted to a
// number (see DimmerConfig::toJson), which for this text gives 0.
inline constexpr char Zq707ApplicationVersion[] = "2.3.5";
