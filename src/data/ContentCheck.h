#pragma once

// Checks the tables; prints each problem as file:line: reason. Returns the count.
int CheckContent();
