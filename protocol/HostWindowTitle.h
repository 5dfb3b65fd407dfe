#pragma once

// The title by which a second start and the page bridge find the host window.
constexpr const char* kHostWindowTitle = "Orvane控制台V2.0";
