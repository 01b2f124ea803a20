type TRow = record Key: Integer; Qty: Integer; Price: Double; end;
var rows: array of TRow; r, i, k: Integer; t: Double;
begin
  SetLength(rows, 1000);
  for r := 1 to 300 do
  begin
    t := 0;
    for k := 1 to 20 do
    begin
      for i := 0 to 999 do
      begin
        rows[i].Key := i;
        rows[i].Qty := i mod 10;
        rows[i].Price := i * 1.5;
      end;
      for i := 0 to 999 do t := t + rows[i].Qty * rows[i].Price;
    end;
  end;
  if t <> 67680000 then RaiseException(erCustomError, 'Records: ' + FloatToStr(t));
end.
