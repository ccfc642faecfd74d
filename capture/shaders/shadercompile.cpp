// shadercompile SOURCE PROFILE NAME: compiles one HLSL file and prints its byte
// code as a C++ array named NAME. Runs under wine64 with the system's compiler.
#include <windows.h>

#include <d3dcompiler.h>

#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 4) {
        fprintf(stderr, "usage: shadercompile SOURCE PROFILE NAME\n");
        return 2;
    }
    FILE* f = fopen(argv[1], "rb");
    if (!f) {
        fprintf(stderr, "shadercompile: cannot open %s\n", argv[1]);
        return 1;
    }
    std::vector<char> text;
    for (int c; (c = fgetc(f)) != EOF;)
        text.push_back(char(c));
    fclose(f);
    ID3DBlob* code = nullptr;
    ID3DBlob* errors = nullptr;
    HRESULT hr = D3DCompile(
        text.data(), text.size(), argv[1], nullptr, nullptr, "main", argv[2], 0, 0, &code, &errors);
    if (FAILED(hr)) {
        fprintf(stderr, "shadercompile: %s: %08X %s\n", argv[1], unsigned(hr),
            errors ? static_cast<const char*>(errors->GetBufferPointer()) : "");
        return 1;
    }
    const auto* bytes = static_cast<const unsigned char*>(code->GetBufferPointer());
    const size_t size = code->GetBufferSize();
    printf("// %s, profile %s\nstatic const unsigned char %s[%u] = {", argv[1], argv[2], argv[3],
        unsigned(size));
    for (size_t i = 0; i < size; ++i)
        printf("%s0x%02X,", i % 16 ? " " : "\n    ", bytes[i]);
    printf("\n};\n");
    code->Release();
    return 0;
}
