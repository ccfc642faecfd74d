/* Run by the Wine harness at its start: prints the pointer width of this
   flavour's programs, so the harness learns that such a program ran. */
#include <stdio.h>

int main(void)
{
    printf("%u-bit\n", (unsigned)(sizeof(void*) * 8));
    return 0;
}
