#pragma once

// A simulated client that grants access at the first attach and has two contacts online,
// Jana Nováková and Petr Svoboda.
inline constexpr char kTwoContactsScenario[] = R"({
  "me": { "handle": "karel.dvorak", "fullName": "Karel Dvořák", "status": 1 },
  "users": [ { "handle": "jana.novakova", "fullName": "Jana Nováková", "status": 1 },
             { "handle": "petr.svoboda", "fullName": "Petr Svoboda", "status": 1 } ]
})";
