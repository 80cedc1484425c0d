package com.brindlework.quillabrex;

import java.awt.Canvas;
import java.awt.Graphics;

/** The whiteboard application's canvas with the window helpers of libwinassist. */
public class Interface extends Canvas {
  static {
    System.loadLibrary("winassist");
  }

  public native int getMBarHeight();

  public native void setFrontProcess();

  public native int getMouseX();

  public native int getMouseY();

  public native int getWindowBoundsTop();

  public native int getWindowBoundsLeft();

  public native int getWindowBoundsBottom();

  public native int getWindowBoundsRight();

  public native void startFullScreen();

  public native void stopFullScreen();

  public native void hideDock();

  public native void showDock();

  public native void setFloatingToolbar(Graphics graphics);

  public native void callCharPaletteServer(Graphics graphics);
}
