// Pass-through pixel shader: the frame texture sampled at the coordinate.
Texture2D FrameTexture : register(t0);
SamplerState FrameSampler : register(s0);

struct PixelIn
{
    float4 Position : SV_POSITION;
    float2 Tex : TEXCOORD;
};

float4 main(PixelIn input) : SV_Target
{
    return FrameTexture.Sample(FrameSampler, input.Tex);
}
