/*
 * Implements a device context that records the bound pipeline state and replays only the textured
 * pass-through draw in software, along with region copies and subresource updates. The setters
 * keep plain pointers to the bound objects, and Unbind clears any of them that matches a given
 * child. Draw reads each vertex through the input layout and maps its position into the viewport.
 * It then either copies a detected axis-aligned quad row by row through CopyQuad, or rasterises
 * triangles with the top-left rule and clamped point or bilinear sampling. The copy and draw paths
 * add the bytes they write to Stats().copied.
 */
#include "standin.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace standin {

HRESULT Context::QueryInterface(REFIID riid, void** out)
{
    return QueryAs<Context, ID3D11DeviceContext, ID3D11DeviceChild, IUnknown>(this, riid, out);
}

void Context::GetDevice(ID3D11Device** out)
{
    *out = AddRefed(device_);
}

// Each slot is compared separately, so a child bound in several roles is cleared from all of them.
void Context::Unbind(const Child* child)
{
    if (child == layout_)
        layout_ = nullptr;
    if (child == vertices_)
        vertices_ = nullptr;
    if (child == vertexShader_)
        vertexShader_ = nullptr;
    if (child == pixelShader_)
        pixelShader_ = nullptr;
    if (child == resource_)
        resource_ = nullptr;
    if (child == sampler_)
        sampler_ = nullptr;
    if (child == target_)
        target_ = nullptr;
}

// Only the first viewport is kept. A zero count or a null array marks none as set, and Draw then
// draws nothing.
void Context::RSSetViewports(UINT count, const D3D11_VIEWPORT* viewports)
{
    haveViewport_ = count > 0 && viewports;
    if (haveViewport_)
        viewport_ = viewports[0];
}

void Context::IASetInputLayout(ID3D11InputLayout* layout)
{
    layout_ = static_cast<InputLayout*>(layout);
}

void Context::IASetVertexBuffers(
    UINT slot, UINT count, ID3D11Buffer* const* buffers, const UINT* strides, const UINT* offsets)
{
    // Only slot 0 is honoured; calls for other slots leave the current buffer, stride and offset
    // untouched. A missing stride array gives stride 0, which makes Draw return without drawing.
    if (slot != 0 || count == 0 || !buffers)
        return;
    vertices_ = static_cast<Buffer*>(buffers[0]);
    stride_ = strides ? strides[0] : 0;
    offset_ = offsets ? offsets[0] : 0;
}

void Context::IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY topology)
{
    topology_ = topology;
}

void Context::VSSetShader(ID3D11VertexShader* shader, ID3D11ClassInstance* const*, UINT)
{
    // A null shader unbinds, and Draw then draws nothing.
    vertexShader_ = shader ? static_cast<VertexShader*>(shader) : nullptr;
}

void Context::PSSetShader(ID3D11PixelShader* shader, ID3D11ClassInstance* const*, UINT)
{
    pixelShader_ = shader ? static_cast<PixelShader*>(shader) : nullptr;
}

void Context::PSSetShaderResources(UINT slot, UINT count, ID3D11ShaderResourceView* const* views)
{
    // Only slot 0 is kept. A null array or another slot leaves the bound view as it was, so these
    // calls never unbind.
    if (slot == 0 && count > 0 && views)
        resource_ = static_cast<ShaderResourceView*>(views[0]);
}

void Context::PSSetSamplers(UINT slot, UINT count, ID3D11SamplerState* const* samplers)
{
    if (slot == 0 && count > 0 && samplers)
        sampler_ = static_cast<Sampler*>(samplers[0]);
}

// Only the null state (no blending) is drawn; that is all the pass-through needs.
void Context::OMSetBlendState(ID3D11BlendState*, const FLOAT*, UINT) { }

void Context::OMSetRenderTargets(UINT count, ID3D11RenderTargetView* const* views, ID3D11DepthStencilView*)
{
    // Only the first target is kept, and the depth-stencil view is ignored. A zero count or a null
    // array unbinds.
    target_ = count > 0 && views ? static_cast<RenderTargetView*>(views[0]) : nullptr;
}

namespace {

// Copies a box between two pixel stores; false when it lies outside either.
bool CopyBox(TextureData& dst, UINT x, UINT y, TextureData& src, const D3D11_BOX& box)
{
    // Both stores must have the same bytes per pixel, and the box must be non-empty, one slice
    // deep and inside the source. For example, with a 4-byte format and a box from 10 to 20, w is
    // 10 and each row copies 40 bytes.
    const UINT bytes = FormatBytes(src.desc.Format);
    if (bytes != FormatBytes(dst.desc.Format) || box.left >= box.right || box.top >= box.bottom
        || box.front != 0 || box.back != 1 || box.right > src.desc.Width || box.bottom > src.desc.Height)
        return false;
    const UINT w = box.right - box.left, h = box.bottom - box.top;
    // Written as subtractions so that x + w cannot overflow. With a width of 100, x = 90 and w =
    // 20 fail because 20 > 10.
    if (x > dst.desc.Width || w > dst.desc.Width - x || y > dst.desc.Height || h > dst.desc.Height - y)
        return false;
    for (UINT row = 0; row < h; ++row)
        std::memcpy(dst.Row(y + row) + size_t(x) * bytes, src.Row(box.top + row) + size_t(box.left) * bytes,
            size_t(w) * bytes);
    Stats().copied += uint64_t(w) * h * bytes;
    return true;
}

} // namespace

void Context::CopySubresourceRegion(ID3D11Resource* dst, UINT dstSub, UINT x, UINT y, UINT z,
    ID3D11Resource* src, UINT srcSub, const D3D11_BOX* box)
{
    Texture* to = AsTexture(dst);
    Texture* from = AsTexture(src);
    // The runtime drops copies between devices, within one resource and of other levels.
    if (!to || !from || to->Owner() != device_ || from->Owner() != device_ || &to->Data() == &from->Data()
        || dstSub != 0 || srcSub != 0 || z != 0)
        return;
    // Without a box, the whole source is copied to (x, y).
    D3D11_BOX whole = { 0, 0, 0, from->Data().desc.Width, from->Data().desc.Height, 1 };
    CopyBox(to->Data(), x, y, from->Data(), box ? *box : whole);
}

void Context::UpdateSubresource(
    ID3D11Resource* dst, UINT sub, const D3D11_BOX* box, const void* data, UINT rowPitch, UINT)
{
    if (!dst || !data || sub != 0)
        return;
    D3D11_RESOURCE_DIMENSION type = D3D11_RESOURCE_DIMENSION_UNKNOWN;
    dst->GetType(&type);
    // For buffers, box->left and box->right are byte offsets and the other box fields are ignored.
    // With no box, the whole buffer is overwritten from data.
    if (type == D3D11_RESOURCE_DIMENSION_BUFFER) {
        std::vector<uint8_t>& bytes = static_cast<Buffer*>(dst)->Bytes();
        UINT left = box ? box->left : 0, right = box ? box->right : UINT(bytes.size());
        if (left < right && right <= bytes.size())
            std::memcpy(bytes.data() + left, data, right - left);
        return;
    }
    Texture* texture = AsTexture(dst);
    if (!texture)
        return;
    TextureData& t = texture->Data();
    // With no box, the whole top level is written. rowPitch steps through the source rows, while
    // each row copies (right - left) × bytes; with a 4-byte format and a box from 0 to 8, that is
    // 32 bytes per row.
    D3D11_BOX b = box ? *box : D3D11_BOX { 0, 0, 0, t.desc.Width, t.desc.Height, 1 };
    if (b.left >= b.right || b.top >= b.bottom || b.right > t.desc.Width || b.bottom > t.desc.Height)
        return;
    const UINT bytes = FormatBytes(t.desc.Format);
    for (UINT row = b.top; row < b.bottom; ++row)
        std::memcpy(t.Row(row) + size_t(b.left) * bytes,
            static_cast<const uint8_t*>(data) + size_t(row - b.top) * rowPitch,
            size_t(b.right - b.left) * bytes);
}

// Reads the float3 position and float2 texcoord at offset + index × stride, and returns false if
// either field would run past the buffer. It needs layout_ and vertices_ bound, which Draw checks
// first.
bool Context::ReadVertex(UINT index, Vertex* vertex) const
{
    const std::vector<uint8_t>& bytes = vertices_->Bytes();
    size_t at = size_t(offset_) + size_t(index) * stride_;
    if (at + std::max(layout_->position + 12, layout_->texcoord + 8) > bytes.size())
        return false;
    float p[3], t[2];
    std::memcpy(p, bytes.data() + at + layout_->position, sizeof p);
    std::memcpy(t, bytes.data() + at + layout_->texcoord, sizeof t);
    // Vertex shader: position through with w = 1; then the viewport transform.
    vertex->x = viewport_.TopLeftX + (p[0] + 1.0) * 0.5 * viewport_.Width;
    // Example: with a viewport at (0, 0) sized 800 by 600, position (-1, 1) maps to (0, 0) and (1,
    // -1) maps to (800, 600). y is flipped because clip space points up.
    vertex->y = viewport_.TopLeftY + (1.0 - p[1]) * 0.5 * viewport_.Height;
    vertex->u = t[0];
    vertex->v = t[1];
    return true;
}

void Context::Draw(UINT count, UINT start)
{
    // Draws nothing unless every stage is bound, a viewport is set, the topology is a triangle
    // list and the stride is nonzero. Vertices are taken three at a time from start: a trailing
    // one or two are skipped, and a vertex past the buffer ends the draw.
    if (!layout_ || !vertices_ || !vertexShader_ || !pixelShader_ || !resource_ || !sampler_ || !target_
        || !haveViewport_ || topology_ != D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST || stride_ == 0)
        return;
    TextureData& target = target_->Target()->Data();
    TextureData& source = resource_->Target()->Data();
    for (UINT i = 0; i + 3 <= count; i += 3) {
        Vertex v[6];
        if (!ReadVertex(start + i, &v[0]) || !ReadVertex(start + i + 1, &v[1])
            || !ReadVertex(start + i + 2, &v[2]))
            return;
        // The pass-through quads of the capture copy texels one to one; they
        // are copied by rows instead of pixel by pixel, with the same result.
        if (i + 6 <= count && ReadVertex(start + i + 3, &v[3]) && ReadVertex(start + i + 4, &v[4])
            && ReadVertex(start + i + 5, &v[5]) && CopyQuad(v, target, source)) {
            // The second triangle was consumed by the quad copy, so the loop steps over it; with a
            // count of 6, this leaves one pass instead of two.
            i += 3;
            continue;
        }
        // When the six vertices do not form such a quad, only this triangle is rasterised. The
        // following three vertices are read again on the next pass.
        DrawTriangle(v, target, source);
    }
}

namespace {

// A coordinate that is an integer up to the rounding of 32-bit vertices.
bool Whole(double value, LONG* out)
{
    // The tolerance is 1e-3: 99.9996 gives 100, while 99.99 is rejected.
    const double r = std::round(value);
    if (std::fabs(value - r) > 1e-3)
        return false;
    *out = LONG(r);
    return true;
}

} // namespace

// Two triangles (0 1 2) and (2 1 5) that cover an axis-aligned rectangle of
// whole pixels, each corner's texel a whole offset from its pixel: every
// pixel centre then samples one texel centre exactly, whatever the filter.
bool Context::CopyQuad(const Vertex* v, TextureData& target, TextureData& source) const
{
    // Shared corners must match exactly in position and texcoord, as the two triangles of one quad
    // repeat them.
    auto same = [](const Vertex& a, const Vertex& b) {
        return a.x == b.x && a.y == b.y && a.u == b.u && a.v == b.v;
    };
    // The quad path is also refused when source and target are the same store.
    if (!same(v[3], v[2]) || !same(v[4], v[1]) || &target == &source)
        return false;
    const Vertex* corners[4] = { &v[0], &v[1], &v[2], &v[5] };
    LONG x[4], y[4], dx = 0, dy = 0;
    for (int k = 0; k < 4; ++k) {
        LONG tx, ty;
        if (!Whole(corners[k]->x, &x[k]) || !Whole(corners[k]->y, &y[k])
            || !Whole(corners[k]->u * source.desc.Width, &tx)
            || !Whole(corners[k]->v * source.desc.Height, &ty))
            return false;
        // Every corner must have the same texel-minus-pixel offset (dx, dy), so the copy is a pure
        // translation. For example, with dx = 5, pixel column 10 reads texel column 15.
        if (k > 0 && (tx - x[k] != dx || ty - y[k] != dy))
            return false;
        dx = tx - x[k];
        dy = ty - y[k];
    }
    // 0 and 1 share a column, 2 and 5 the other; 0 and 2 share a row, 1 and 5 the other.
    if (x[0] != x[1] || x[2] != x[3] || y[0] != y[2] || y[1] != y[3] || x[0] == x[2] || y[0] == y[1])
        return false;
    LONG vl, vt, vr, vb;
    if (!Whole(viewport_.TopLeftX, &vl) || !Whole(viewport_.TopLeftY, &vt)
        || !Whole(viewport_.TopLeftX + viewport_.Width, &vr)
        || !Whole(viewport_.TopLeftY + viewport_.Height, &vb))
        return false;
    // Clips to the quad, the viewport and the target. A quad spanning x 0 to 1000 in an 800-wide
    // viewport gives right = 800.
    const LONG left = std::max({ std::min(x[0], x[2]), vl, 0L }),
               right = std::min({ std::max(x[0], x[2]), vr, LONG(target.desc.Width) });
    const LONG top = std::max({ std::min(y[0], y[1]), vt, 0L }),
               bottom = std::min({ std::max(y[0], y[1]), vb, LONG(target.desc.Height) });
    // A fully clipped quad still counts as handled, so Draw does not rasterise it.
    if (left >= right || top >= bottom)
        return true;
    // Texels beyond the source would be clamped: left to the general path.
    if (left + dx < 0 || right + dx > LONG(source.desc.Width) || top + dy < 0
        || bottom + dy > LONG(source.desc.Height))
        return false;
    // Rows are copied at a fixed 4 bytes per pixel.
    for (LONG row = top; row < bottom; ++row)
        std::memcpy(target.Row(UINT(row)) + size_t(left) * 4,
            source.Row(UINT(row + dy)) + size_t(left + dx) * 4, size_t(right - left) * 4);
    Stats().copied += uint64_t(right - left) * uint64_t(bottom - top) * 4;
    return true;
}

namespace {

// Twice the signed area of the triangle a, b, p. For a = (0,0), b = (1,0), p = (0,1) it is 1; the
// value is positive when the turn is clockwise on a y-down screen.
double Edge(double ax, double ay, double bx, double by, double px, double py)
{
    return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
}

// Top-left rule, for a triangle made clockwise on screen (y down).
bool TopLeft(double ax, double ay, double bx, double by)
{
    // A horizontal edge running right is a top edge, and an edge whose y decreases is a left edge.
    // Pixel centres lying exactly on such edges are drawn, so two triangles sharing an edge never
    // both write it.
    return (ay == by && bx > ax) || by < ay;
}

uint32_t Texel(TextureData& t, int x, int y)
{
    // Coordinates outside the texture clamp to the border texel, and each texel is read as 4
    // bytes.
    x = std::clamp(x, 0, int(t.desc.Width) - 1);
    y = std::clamp(y, 0, int(t.desc.Height) - 1);
    uint32_t value;
    std::memcpy(&value, t.Row(UINT(y)) + size_t(x) * 4, 4);
    return value;
}

// Clamp addressing, the only mode the pass-through pair uses.
uint32_t Sample(TextureData& t, double u, double v, bool point)
{
    const double x = u * t.desc.Width, y = v * t.desc.Height;
    if (point)
        return Texel(t, int(std::floor(x)), int(std::floor(y)));
    // Linear sampling is offset by half a texel so that a texel centre returns its exact value.
    // For example, x = 3.5 gives tx = 3 and fx = 0, putting the full weight on texel 3.
    const double tx = x - 0.5, ty = y - 0.5;
    const int x0 = int(std::floor(tx)), y0 = int(std::floor(ty));
    const double fx = tx - x0, fy = ty - y0;
    const uint32_t c[4]
        = { Texel(t, x0, y0), Texel(t, x0 + 1, y0), Texel(t, x0, y0 + 1), Texel(t, x0 + 1, y0 + 1) };
    const double w[4] = { (1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy };
    uint32_t out = 0;
    // Each 8-bit channel is blended and rounded separately, so the channel order of the format
    // does not matter.
    for (int shift = 0; shift < 32; shift += 8) {
        double sum = 0;
        for (int k = 0; k < 4; ++k)
            sum += w[k] * ((c[k] >> shift) & 0xFF);
        out |= uint32_t(std::lround(std::clamp(sum, 0.0, 255.0))) << shift;
    }
    return out;
}

} // namespace

void Context::DrawTriangle(const Vertex* in, TextureData& target, TextureData& source) const
{
    // The vertices are copied so the winding can be made positive without touching the caller's
    // vertices. A zero-area triangle draws nothing.
    Vertex v[3] = { in[0], in[1], in[2] };
    double area = Edge(v[0].x, v[0].y, v[1].x, v[1].y, v[2].x, v[2].y);
    if (area == 0)
        return;
    if (area < 0) {
        // Swapping two vertices reverses the winding, making area and every inside edge value
        // positive.
        std::swap(v[1], v[2]);
        area = -area;
    }
    // Bounds are clipped to the target, the viewport and the triangle's box. Only pixels whose
    // centre lies inside the triangle are written.
    const double left = std::max({ 0.0, double(viewport_.TopLeftX), std::min({ v[0].x, v[1].x, v[2].x }) });
    const double top = std::max({ 0.0, double(viewport_.TopLeftY), std::min({ v[0].y, v[1].y, v[2].y }) });
    const double right = std::min({ double(target.desc.Width), double(viewport_.TopLeftX + viewport_.Width),
        std::max({ v[0].x, v[1].x, v[2].x }) });
    const double bottom = std::min({ double(target.desc.Height),
        double(viewport_.TopLeftY + viewport_.Height), std::max({ v[0].y, v[1].y, v[2].y }) });
    const bool point = sampler_->Point();
    uint64_t written = 0;
    for (int y = int(std::floor(top)); y < int(std::ceil(bottom)); ++y) {
        for (int x = int(std::floor(left)); x < int(std::ceil(right)); ++x) {
            const double px = x + 0.5, py = y + 0.5;
            double w[3];
            bool inside = true;
            // w[k] is the edge opposite vertex k, so w[k] / area is that vertex's barycentric
            // weight. A pixel centre on vertex 0 has w[0] = area and takes v[0]'s texcoord.
            for (int k = 0; k < 3 && inside; ++k) {
                const Vertex& a = v[(k + 1) % 3];
                const Vertex& b = v[(k + 2) % 3];
                w[k] = Edge(a.x, a.y, b.x, b.y, px, py);
                inside = w[k] > 0 || (w[k] == 0 && TopLeft(a.x, a.y, b.x, b.y));
            }
            if (!inside)
                continue;
            const double u = (w[0] * v[0].u + w[1] * v[1].u + w[2] * v[2].u) / area;
            const double tv = (w[0] * v[0].v + w[1] * v[1].v + w[2] * v[2].v) / area;
            const uint32_t color = Sample(source, u, tv, point);
            std::memcpy(target.Row(UINT(y)) + size_t(x) * 4, &color, 4);
            ++written;
        }
    }
    // Four bytes are counted for each pixel written.
    Stats().copied += written * 4;
}

} // namespace standin
