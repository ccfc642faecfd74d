// Pass-through vertex shader of the dirty-rectangle draw: the position goes
// through with w = 1, the texture coordinate unchanged.
struct VertexIn
{
    float3 Position : POSITION;
    float2 Tex : TEXCOORD;
};

struct VertexOut
{
    float4 Position : SV_POSITION;
    float2 Tex : TEXCOORD;
};

VertexOut main(VertexIn input)
{
    VertexOut output;
    output.Position = float4(input.Position, 1.0f);
    output.Tex = input.Tex;
    return output;
}
