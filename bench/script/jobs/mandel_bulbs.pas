// The Mandelbrot set drawn into a histogram of escape counts, every value a global Double: points in
// the main cardioid or the period-2 bulb are known to stay and are not iterated.
procedure Emit(const s: string);
var
  l: TStringList;
begin
  l := TStringList.Create;
  try
    l.Text := s;
    l.SaveToFile('result.txt');
  finally
    l.Free;
  end;
end;

var
  cx, cy, zx, zy, zx2, zy2, q: Double;
  maxIter, iter, width, height: Integer;
  histogram: array[0..7] of Integer;

function InKnownBulb: Boolean;
begin
  q := (cx - 0.25) * (cx - 0.25) + cy * cy;
  Result := (q * (q + (cx - 0.25)) <= 0.25 * cy * cy) or ((cx + 1.0) * (cx + 1.0) + cy * cy <= 0.0625);
end;

procedure Iterate;
begin
  zx := 0.0;
  zy := 0.0;
  zx2 := 0.0;
  zy2 := 0.0;
  iter := 0;
  while (iter < maxIter) and (zx2 + zy2 <= 4.0) do
  begin
    zy := 2.0 * zx * zy + cy;
    zx := zx2 - zy2 + cx;
    zx2 := zx * zx;
    zy2 := zy * zy;
    iter := iter + 1;
  end;
end;

var
  x, y, band, skipped, inside, total: Integer;
  line: string;
begin
  width := 384;
  height := 320;
  maxIter := 500;
  skipped := 0;
  inside := 0;
  total := 0;
  for band := 0 to 7 do histogram[band] := 0;
  for y := 0 to height - 1 do
  begin
    cy := 1.25 - y * 0.0078125;
    for x := 0 to width - 1 do
    begin
      cx := -2.125 + x * 0.0078125;
      if InKnownBulb then
      begin
        skipped := skipped + 1;
        inside := inside + 1;
      end
      else
      begin
        Iterate;
        total := total + iter;
        if iter = maxIter then
          inside := inside + 1
        else
        begin
          band := 0;
          while (band < 7) and (iter >= 1 shl (band + 1)) do band := band + 1;
          histogram[band] := histogram[band] + 1;
        end;
      end;
    end;
  end;
  line := '';
  for band := 0 to 7 do line := line + ' ' + IntToStr(histogram[band]);
  Emit('inside ' + IntToStr(inside) + ' skipped ' + IntToStr(skipped) + ' total ' + IntToStr(total) + ' bands' + line);
end.
