#pragma once

#include <QString>

// Catalogue entry N of the shared catalogue, for a window.
QString Lang_Q(int entry);
