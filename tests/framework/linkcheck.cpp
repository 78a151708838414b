// SPDX-License-Identifier: MIT
// Built, never run: see framework_link_check in CMakeLists.txt.
int main()
{
    return 0;
}
