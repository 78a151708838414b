// SPDX-License-Identifier: MIT

#pragma once

// What a document tells its views has changed. The program derives a class for each
// kind of change; a null hint means everything may have changed.
class CUpdateHint {
public:
    virtual ~CUpdateHint() = default;
};
