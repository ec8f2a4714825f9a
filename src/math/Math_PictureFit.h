#pragma once
// A picture of a fixed size shown in a window of another size (a full screen larger or smaller
// than the game's view): scaled by the largest factor that shows it whole, centred, with bars
// where the two shapes differ. Pixels count from the bottom-left corner, y upwards, as the mouse
// and the viewport count them. A window of the picture's own size maps one to one.
namespace Math {

struct PictureFit {
    double scale = 1.0;
    int x = 0;        // the picture's bottom-left corner in the window
    int y = 0;
    int width = 0;    // its size in the window
    int height = 0;
    int pictureWidth = 0;
    int pictureHeight = 0;

    // The identity fit when either size is not positive.
    static PictureFit Of(int windowWidth, int windowHeight, int pictureWidth, int pictureHeight);

    bool IsIdentity() const { return x == 0 && y == 0 && width == pictureWidth && height == pictureHeight; }
    // A window pixel as the picture pixel under it, clamped to the picture (a pixel on a bar
    // answers the picture's nearest edge).
    void WindowToPicture(int windowX, int windowY, int& pictureX, int& pictureY) const;
    // A picture pixel as the window pixel at its centre.
    void PictureToWindow(int pictureX, int pictureY, int& windowX, int& windowY) const;
    // A rectangle of picture pixels (a viewport, a scissor box) in window pixels.
    void PictureRectToWindow(int& rectX, int& rectY, int& rectWidth, int& rectHeight) const;
};

}  // namespace Math
